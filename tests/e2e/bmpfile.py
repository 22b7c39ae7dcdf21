"""Minimal BMP reading and writing for the end-to-end tests: uncompressed 24- and 32-bit files,
enough to make test pictures and to read back what the program saved (16-bit too, as a 16-bit
screen is saved). Kept independent of the program's own codec on purpose."""
import struct


def write_bmp24(path, width, height, pixels):
    """pixels[y][x] = (r, g, b), top row first."""
    row_bytes = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for r, g, b in pixels[y]:
            row += bytes((b, g, r))
        data += row + b"\0" * (row_bytes - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 0, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def read_bmp(path):
    """Returns (width, height, bits per pixel, info header size, pixels[y][x] = (r, g, b)). A
    16-bit file's channels (5 bits each, or as its bit-field masks give them) are scaled to 8
    bits, whose top bits are the channel's own."""
    with open(path, "rb") as f:
        raw = f.read()
    if raw[:2] != b"BM":
        raise ValueError(f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", raw, 10)[0]
    header_size, width, height, planes, bpp, compression = struct.unpack_from("<IiiHHI", raw, 14)
    masked = compression == 3 and bpp == 16 and header_size == 40  # three masks follow the header
    if planes != 1 or bpp not in (16, 24, 32) or not (compression == 0 or masked):
        raise ValueError(f"{path}: unsupported BMP ({bpp} bpp, compression {compression})")
    top_down = height < 0
    height = abs(height)
    step = bpp // 8
    row_bytes = (width * step + 3) & ~3
    if bpp == 16:
        masks = struct.unpack_from("<III", raw, 14 + header_size) if masked else (0x7C00, 0x03E0, 0x001F)
        channel = [_channel(mask) for mask in masks]
    rows = []
    for y in range(height):
        src_row = y if top_down else height - 1 - y
        base = offset + src_row * row_bytes
        if bpp == 16:
            words = struct.unpack_from(f"<{width}H", raw, base)
            rows.append([tuple(read(word) for read in channel) for word in words])
        else:
            rows.append([(raw[base + x * step + 2], raw[base + x * step + 1], raw[base + x * step])
                         for x in range(width)])
    return width, height, bpp, header_size, rows


def _channel(mask):
    """A function giving the 8-bit value of the channel under mask in a pixel word."""
    shift = (mask & -mask).bit_length() - 1
    bits = (mask >> shift).bit_length()
    return lambda word: ((word & mask) >> shift) * 255 // ((1 << bits) - 1)
