# Seeds for the level fuzz target: a level, a world, an object file and a
# placement record, each behind the byte that chooses its reader.
#   python3 level_seeds.py OUTDIR
import os, struct, sys

def chunk(cid, data): return cid + struct.pack('<I', len(data)) + data
def text(s): return s.encode() + b'\0'
def image(fid, chunks):
    body = b''.join(chunks)
    return fid + struct.pack('<I', len(body)) + body
def floats(*v): return b''.join(struct.pack('<f', x) for x in v)

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
level = image(b'LEVL', [chunk(b'HOUS', text('Game\\Worlds\\h.world')), chunk(b'GCCS', struct.pack('<i', 99)),
                        chunk(b'OBJE', floats(1, 2, 3, 0, 0.5, 0) + text('hall') + text('Game\\o.object'))])
world = image(b'WRLD', [chunk(b'TEXU', text('T')), chunk(b'EKFF', text('w.ekf')), chunk(b'FLRY', floats(0, 10, 20)),
                        chunk(b'LLST', text('hall')), chunk(b'LDAT', floats(1, 2, 3, 4, 5)),
                        chunk(b'ROOM', text('1hall')), chunk(b'MMSK', text('m.msk')), chunk(b'MIMG', text('a'))])
obj = image(b'OBJE', [chunk(b'TEXU', text('T')), chunk(b'MESH', text('stool')), chunk(b'EKFF', text('s.ekf'))])
record = b'INS3IaDoor\0' + b'90\0'
for name, sel, data in [('seed_level', 0, level), ('seed_world', 1, world), ('seed_object', 2, obj),
                        ('seed_placement', 3, record)]:
    with open(os.path.join(out, name), 'wb') as f:
        f.write(bytes([sel]) + data)
