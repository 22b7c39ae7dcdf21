#!/usr/bin/env python3
"""Checks the Debian package scripts/package makes and the zip scripts/build-windows --zip makes:
each is named after project()'s version and holds exactly its files; the pictures in both are the
samples; the manual page names every message the program gives; the package's dependencies
were computed from the program and each names a package this release has (apt-cache show); lintian
finds no error in it; the zip's program is a 64-bit Windows GUI program carrying the version.

Usage: check_packages.py SOURCE-FOLDER DEB ZIP
"""
import gzip
import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile

# The end-to-end kit's checks and its test runner.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
from xsession import check, run_tests  # noqa: E402


def project_version(source):
    with open(os.path.join(source, "CMakeLists.txt")) as f:
        found = re.search(r"^project\(\S+ VERSION (\d+\.\d+\.\d+)", f.read(), re.MULTILINE)
    check(found, "CMakeLists.txt's project() gives no version")
    return found.group(1)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def program_messages(source):
    """The messages the program shows, from the headers that list them: every string literal
    there but a handle naming nothing (a fault of the program's own, never of the user's files)."""
    messages = []
    for header in ("platform/base/FileMessages.h", "platform/graphics/bmp/BmpMessages.h",
                   "platform/backend/BackendMessages.h"):
        with open(os.path.join(source, header)) as f:
            messages += [m.replace('\\"', "").strip() for m in re.findall(r'"((?:[^"\\]|\\.)*)"', f.read())]
    return [m for m in messages if m and m != "Invalid window handle"]


def deb_field(deb, name):
    return subprocess.run(["dpkg-deb", "-f", deb, name], check=True, capture_output=True, text=True).stdout.strip()


def check_deb(source, deb, version):
    arch = subprocess.run(["dpkg", "--print-architecture"], check=True, capture_output=True, text=True).stdout.strip()
    check(os.path.basename(deb) == f"quenmark-demo_{version}_{arch}.deb", f"the package is named {deb}")
    check(deb_field(deb, "Version") == version, f"the package's version is {deb_field(deb, 'Version')}")

    listing = subprocess.run(["dpkg-deb", "-c", deb], check=True, capture_output=True, text=True).stdout.splitlines()
    files = {line.split()[-1].lstrip("."): line.split()[0] for line in listing if not line.startswith("d")}
    want = {"/usr/bin/quenmark-demo", "/usr/share/man/man1/quenmark-demo.1.gz",
            "/usr/share/doc/quenmark-demo/README.md", "/usr/share/doc/quenmark-demo/copyright",
            "/usr/share/doc/quenmark-demo/changelog.gz", "/usr/share/quenmark-demo/samples/back.bmp",
            "/usr/share/quenmark-demo/samples/fore.bmp"}
    check(set(files) == want, f"the package holds {sorted(files)}, not {sorted(want)}")
    check(files["/usr/bin/quenmark-demo"] == "-rwxr-xr-x", "the program is not executable by all")

    with tempfile.TemporaryDirectory() as tree:
        subprocess.run(["dpkg-deb", "-x", deb, tree], check=True)
        for name in ("back.bmp", "fore.bmp"):
            check(read(f"{tree}/usr/share/quenmark-demo/samples/{name}") == read(f"{source}/app/samples/{name}"),
                  f"the package's {name} is not the sample")
        check(read(f"{tree}/usr/share/doc/quenmark-demo/README.md") == read(f"{source}/README.md"),
              "the package's README is not the project's")
        manual = gzip.decompress(read(f"{tree}/usr/share/man/man1/quenmark-demo.1.gz")).decode()
        manual = manual.replace("\\-", "-").replace("\\(dq", "")
        missing = [m for m in program_messages(source) if m not in manual]
        check(not missing, f"the manual page does not name {missing}")
        check(f"Quenmark Demo {version}" in manual, "the manual page does not give the version")

    # Each alternative of each dependency, without its version: "libc6 (>= 2.34)" names libc6.
    depends = [alternative.split()[0] for field in ("Depends", "Recommends")
               for relation in deb_field(deb, field).split(",") for alternative in relation.split("|")]
    for library in ("libc6", "libqt6widgets6", "libxcb1"):
        check(library in depends, f"Depends does not name {library}: not computed from the program")
    check("qt6-wayland" in deb_field(deb, "Recommends").split(", "), "qt6-wayland is not recommended")
    unknown = [name for name in depends
               if subprocess.run(["apt-cache", "show", name], capture_output=True).returncode != 0]
    check(not unknown, f"the release has no package {unknown}")

    lintian = subprocess.run(["lintian", "--fail-on", "error", deb], capture_output=True, text=True)
    check(lintian.returncode == 0, f"lintian: {lintian.stdout.strip()} {lintian.stderr.strip()}")


def pe_subsystem_and_machine(exe):
    """The PE file's machine and subsystem fields."""
    check(exe[:2] == b"MZ", "the program is no Windows program")
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    check(exe[pe:pe + 4] == b"PE\0\0", "the program has no PE header")
    machine = struct.unpack_from("<H", exe, pe + 4)[0]
    subsystem = struct.unpack_from("<H", exe, pe + 24 + 68)[0]
    return machine, subsystem


def check_zip(source, path, version):
    folder = f"quenmark-demo-{version}-windows-x64"
    check(os.path.basename(path) == f"{folder}.zip", f"the zip is named {path}")
    with zipfile.ZipFile(path) as archive:
        names = {info.filename for info in archive.infolist() if not info.is_dir()}
        want = {f"{folder}/{name}" for name in ("quenmark-demo.exe", "back.bmp", "fore.bmp", "README.txt")}
        check(names == want, f"the zip holds {sorted(names)}, not {sorted(want)}")
        for name in ("back.bmp", "fore.bmp"):
            check(archive.read(f"{folder}/{name}") == read(f"{source}/app/samples/{name}"),
                  f"the zip's {name} is not the sample")
        exe = archive.read(f"{folder}/quenmark-demo.exe")
        readme = archive.read(f"{folder}/README.txt").decode()
    machine, subsystem = pe_subsystem_and_machine(exe)
    check((machine, subsystem) == (0x8664, 2), f"the program's machine {machine:#x}, subsystem {subsystem}")
    check(f"{version}.0".encode("utf-16-le") in exe, "the program's version resource does not give the version")
    check(version in readme and "\r\n" in readme and "\n" not in readme.replace("\r\n", ""),
          "README.txt does not give the version, or has other line ends than CR LF")


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    source, deb, zip_path = (os.path.abspath(a) for a in sys.argv[1:])
    version = project_version(source)
    return run_tests([("the Debian package", lambda: check_deb(source, deb, version)),
                      ("the Windows zip", lambda: check_zip(source, zip_path, version))])


if __name__ == "__main__":
    sys.exit(main())
