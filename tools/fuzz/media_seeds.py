# Small seed movies for the AVI reader's fuzz target: 8, 16, 24 and 32-bit
# pictures, top-down rows, sound in 8 and 16 bits, "rec " lists and empty
# frames, assembled field by field.
#   python3 media_seeds.py OUTDIR
import os, struct, sys

def chunk(i, d):
    return i + struct.pack('<I', len(d)) + d + (b'\0' if len(d) & 1 else b'')

def lst(t, body):
    return chunk(b'LIST', t + body)

def movie(w, h, bits, frames, top=False, sound=None, rec=False, palette=0):
    stride = ((w * bits + 31) // 32) * 4
    avih = struct.pack('<14I', 100000, 0, 0, 0x10, frames, 0, 2 if sound else 1, 0, w, h, 0, 0, 0, 0)
    strh = b'vids' + b'DIB ' + struct.pack('<10I4H', 0, 0, 0, 1, 10, 0, frames, 0, 0, 0, 0, 0, w, h)
    strf = struct.pack('<IiiHHIIiiII', 40, w, -h if top else h, 1, bits, 0, 0, 0, 0, palette, 0)
    strf += b''.join(struct.pack('<I', i * 0x10101) for i in range(palette))
    hdrl = chunk(b'avih', avih) + lst(b'strl', chunk(b'strh', strh) + chunk(b'strf', strf))
    if sound:
        ch, sb = sound
        blk = ch * sb // 8
        ash = b'auds' + struct.pack('<11I4H', 0, 0, 0, 0, blk, 22050 * blk, 0, frames * 100, 0, 0, blk, 0, 0, 0, 0)
        asf = struct.pack('<HHIIHHH', 1, ch, 22050, 22050 * blk, blk, sb, 0)
        hdrl += lst(b'strl', chunk(b'strh', ash) + chunk(b'strf', asf))
    movi = b''
    for f in range(frames):
        pic = bytes((x * 7 + f * 13) & 255 for x in range(stride * h)) if f != 1 else b''
        part = chunk(b'00db', pic)
        if sound:
            part += chunk(b'01wb', bytes((x * 3 + f) & 255 for x in range(100 * sound[0] * sound[1] // 8)))
        movi += lst(b'rec ', part) if rec else part
    body = b'AVI ' + lst(b'hdrl', hdrl) + chunk(b'JUNK', b'\0' * 7) + lst(b'movi', movi) + chunk(b'idx1', b'\0' * 16)
    return b'RIFF' + struct.pack('<I', len(body)) + body

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
seeds = {
    'rgb24.avi': movie(5, 3, 24, 3),
    'rgb16.avi': movie(4, 2, 16, 3, sound=(2, 16)),
    'rgb32_top.avi': movie(3, 3, 32, 2, top=True, sound=(1, 8)),
    'pal8_rec.avi': movie(6, 2, 8, 3, rec=True, palette=16, sound=(2, 8)),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
