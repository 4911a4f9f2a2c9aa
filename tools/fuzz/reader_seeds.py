# Small seed files for the fuzz targets of the readers of outside data:
# packages, profiles, animations, TGA, PIC, ".gti", fonts and chunk streams,
# assembled field by field after the formats.
#   python3 reader_seeds.py OUTDIR    (writes OUTDIR/<target>/<seed>)
import os, struct, sys

W = [3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59]
def kphash(name):
    b = name.encode()
    h = len(b)
    for j in range(1, min(len(b), 15) + 1):
        c = b[-j]
        if 65 <= c <= 90:
            c += 32
        if c >= 128:
            c -= 256
        h = (h + c * W[j]) & 0xffffffff
    return h

def package(files):
    # files: {"dir\\name": bytes}; stored, not packed
    dirs = {}
    for path, data in files.items():
        d, _, n = path.rpartition('\\')
        dirs.setdefault(d, []).append((n, data))
    if '' not in dirs:
        dirs[''] = []
    pool = bytearray(b'\0')
    def intern(s):
        at = len(pool)
        pool.extend(s.encode() + b'\0')
        return at
    body = bytearray()
    file_records = []
    dir_records = []
    for d in sorted(dirs, key=kphash):
        run = sorted(dirs[d], key=lambda e: kphash(e[0]))
        first = len(file_records) * 24
        for n, data in run:
            file_records.append((kphash(n), intern(n), 0, 0, len(data), 32 + len(body)))
            body.extend(data)
        dir_records.append((kphash(d), intern(d) if d else 0, 0, 0, len(run), first))
    header_size = 32
    pool_at = header_size + len(body)
    dirs_at = pool_at + len(pool)
    files_at = dirs_at + 24 * len(dir_records)
    b = bytearray(b'KIVP')
    b += struct.pack('<7I', 0x101, 24 * len(dir_records), dirs_at, len(pool), pool_at, 24 * len(file_records), files_at)
    b += body + pool
    for r in dir_records + file_records:
        b += struct.pack('<6I', *r)
    return bytes(b)

def anim(loop, frames, rate, threads):
    b = bytearray(b'EKA\0') + struct.pack('<IIIf', loop, len(threads), frames, rate)
    for name in threads:
        b += name.encode().ljust(64, b'\0')
        for f in range(frames):
            b += struct.pack('<7f', f, 0, 0, 1, 0, 0, 0)
    return bytes(b)
def tga(kind, w, h, depth, body, cmap=b'', cmap_len=0, first=0, desc=0x20):
    hdr = struct.pack('<BBBHHBHHHHBB', 0, 1 if cmap else 0, kind, first, cmap_len, 24 if cmap else 0, 0, 0, w, h, depth, desc)
    return hdr + cmap + body
def pic(w, h, channels, body):
    b = struct.pack('>If', 0x5380F634, 3.0) + b' ' * 80 + struct.pack('>IHHfHH', 0x50494354, w, h, 1.0, 0, 0)
    for c in channels:
        b += bytes(c)
    return b + body
def gti(blocks):
    b = bytearray(b'GtIm') + struct.pack('<I', 4)
    for tag, body in blocks:
        b += tag + struct.pack('<I', len(body)) + body
    return bytes(b)
def imag(fmt, w, h, pixels, palette=()):
    return b'Imag', struct.pack('<5I', fmt, w, h, len(palette), 1) + b''.join(struct.pack('<I', p) for p in palette) + pixels
def chunk(cid, body):
    return struct.pack('<HI', cid, 6 + len(body)) + body


def main():
    def put(target, name, data):
        os.makedirs(os.path.join(out, target), exist_ok=True)
        open(os.path.join(out, target, name), 'wb').write(data)

    # --- packages -------------------------------------------------------------
    put('package_fuzz', 'small.kp', package({'readme.txt': b'hello\nworld\n', 'game\\types\\a.type': b'\x01\x02\x03',
                                             'game\\types\\b_long_file_name_over.dat': b'x' * 40, 'game\\x.bin': b''}))
    put('package_fuzz', 'root.kp', package({'a.txt': b'a', 'b.txt': b'bb'}))

    # --- profiles -------------------------------------------------------------
    put('profile_fuzz', 'system.ini', b'; setup\r\n[Setup]\r\ncurrent_device = gtglide\r\nq="  x  "\r\n\r\n[gtglide]\r\ndevice_card=0\r\n[setup]\r\nn=42\r\n')
    put('profile_fuzz', 'nul.ini', b'[a]\nk=1\n[b]\nx=ab\0cd\ny=2\n')

    # --- animations -----------------------------------------------------------
    put('anim_fuzz', 'two.eka', anim(1, 3, 30.0, ['Body', 'Prop']))
    put('anim_fuzz', 'stray.eka', anim(0, 2, 10.0, ['Nobody']))

    # --- TGA ------------------------------------------------------------------
    put('tga_fuzz', 'bgr.tga', tga(2, 2, 2, 24, bytes(range(12))))
    put('tga_fuzz', 'argb_bottom_up.tga', tga(2, 2, 1, 32, bytes(range(8)), desc=0))
    put('tga_fuzz', 'packed.tga', tga(10, 4, 1, 24, b'\x83\x10\x20\x30'))
    put('tga_fuzz', 'mapped.tga', tga(1, 3, 1, 8, b'\x02\x04\x03', cmap=bytes(range(9)), cmap_len=3, first=2))
    put('tga_fuzz', 'grey_packed.tga', tga(11, 4, 1, 8, b'\x83\xc8'))

    # --- PIC ------------------------------------------------------------------
    put('pict_fuzz', 'raw.pic', pic(2, 2, [(0, 8, 0, 0xE0)], bytes(range(1, 13))))
    put('pict_fuzz', 'mixed.pic', pic(4, 1, [(1, 8, 2, 0xE0), (0, 8, 2, 0x10)],
                                      b'\x00\x0a\x14\x1e\x82\x28\x32\x3c\x80\x00\x04\x63'))

    # --- .gti -----------------------------------------------------------------
    # Format ids (GT_FMT) with their bytes per pixel: ARGB8888, RGB565,
    # ARGB4444, RGB888, AP88, and P8 with a palette.
    for fmt, size in ((8, 4), (5, 2), (6, 2), (7, 3), (4, 2)):
        put('gti_fuzz', 'fmt%d.gti' % fmt, gti([(b'CRC0', struct.pack('<I', 0x1234)), imag(fmt, 2, 2, bytes(range(4 * size)))]))
    put('gti_fuzz', 'palette.gti', gti([imag(3, 2, 2, bytes([0, 1, 2, 3]), palette=(0x102030, 0x405060))]))
    put('gti_fuzz', 'two.gti', gti([imag(8, 2, 1, bytes(8)), (b'Junk', b'xyz'), imag(5, 2, 1, bytes(4))]))

    # --- fonts ----------------------------------------------------------------
    put('font_fuzz', 'font.fnt', b"; a font\r\n[Font]\r\nHSpace = 1\r\n'A' = 0 0 8 12 page\r\n'B' = 8 0 8 12 page\r\n"
                                  b"''' = 16 0 4 12 page\r\n[Other]\r\n'C' = 0 0 1 1 page\r\n")

    # --- chunk streams --------------------------------------------------------
    put('chunkstream_fuzz', 'nested.bin', chunk(1, chunk(2, b'abcd') + chunk(3, chunk(4, struct.pack('<I', 7))) + b'tail'))
    put('chunkstream_fuzz', 'flat.bin', chunk(0x10, b'') + chunk(0x11, b'hello\0'))


if __name__ == "__main__":
    out = sys.argv[1]
    main()
