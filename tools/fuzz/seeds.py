# Small seed files for the scene reader fuzz target: a ".ekf" scene with a
# record of every kind and an older "l3d" scene, assembled field by field.
#   python3 seeds.py OUT.ekf OUT.l3d
import struct, sys

class B:
    def __init__(s): s.b=bytearray(); s.o=[]
    def u8(s,v): s.b+=bytes([v&255]); return s
    def i32(s,v): s.b+=struct.pack('<i',v); return s
    def f(s,v): s.b+=struct.pack('<f',v); return s
    def raw(s,x): s.b+=x; return s
    def begin(s,i): s.o.append(len(s.b)); s.b+=struct.pack('<HI',i,0); return s
    def end(s):
        st=s.o.pop(); s.b[st+2:st+6]=struct.pack('<I',len(s.b)-st); return s
    def str(s,t):
        s.begin(0xF020)
        if t is None: s.i32(0)
        else: s.i32(len(t)+1).raw(t.encode()+b'\0')
        return s.end()
    def name(s,n,p=None): return s.begin(0xF010).str(n).str(p).end()
    def vec(s,x,y,z): return s.begin(0xF040).f(x).f(y).f(z).end()
    def col(s,r,g,b): return s.begin(0xF030).f(r).f(g).f(b).end()
    def ident(s): return s.begin(0xF070).begin(0xF050).vec(1,0,0).vec(0,1,0).vec(0,0,1).end().end()
    def at(s,x,y,z): return s.vec(x,y,z).f(1.0).ident()
b=B(); b.raw(b'EkFf').raw(struct.pack('<I',0x98092901)).begin(1)
b.begin(0x1000)
b.begin(0x1100).name("house").i32(1).end()
b.begin(0x1100).name("attic").i32(2).begin(0x1101).i32(1).f(3).f(40).col(.25,.5,.75).end()
b.begin(0x1200).begin(0xF0C0).i32(1).begin(0xF0C0).i32(0).i32(0).vec(1,0,0).vec(0,0,0).end().i32(0).vec(0,1,0).vec(0,0,0)
b.begin(0xF0C1).vec(0,2,0).vec(0,1,0).vec(0,0,0).vec(2,0,0).vec(-2,0,2).i32(1).i32(20).end().end().end()
b.begin(0x1201).begin(0xF0C0).i32(0).i32(0).vec(0,0,1).vec(0,0,0).end().end()
b.end().end()
b.begin(0x2000).begin(0x2100).name("plank","wood").i32(10).begin(0x2110).str("wood").end().begin(0x2140).col(.5,.4,.3).col(1,1,1).f(.5).end()
b.begin(0x2150).u8(2).u8(1).i32(3).end().begin(0x2151).u8(1).end().begin(0x2152).i32(15).f(.1).f(.2).end().end().end()
b.begin(0x3000).begin(0x3100).name("plank").i32(11).u8(0).u8(0).i32(0).at(0,0,0)
for c in [(0,0,0),(2,0,0),(2,0,2),(0,0,2)]:
    b.begin(0x3110).vec(*c).begin(0x4500).i32(1).end().end()
b.begin(0x3120).i32(0).i32(2).i32(1).i32(10).begin(0xF060).f(0).f(0).f(1).f(1).f(1).f(0).end().begin(0xF090).i32(4).col(1,0,0).col(0,1,0).col(0,0,1).end().end()
b.begin(0x3120).i32(0).i32(3).i32(2).i32(10).begin(0xF090).i32(3).col(1,1,1).col(1,1,1).col(1,1,1).end().end()
b.begin(0x4501).i32(1).i32(12).end().begin(0xF0A0).i32(1).end().begin(0xF0B2).u8(1).end().end()
b.begin(0x4200).name("socket").i32(12).i32(0).i32(11).at(1,1,1).begin(0x4210).i32(3).raw(b'abc').end().begin(0x4500).i32(1).end().end()
b.begin(0x4300).name("lamp").i32(13).i32(0).i32(12).at(1,2,1).begin(0x4310).f(1).col(1,1,1).f(0).f(5).str("wood").end().end()
b.end()
b.begin(0x4000).begin(0x4100).name("o").i32(20).i32(11).i32(2).i32(0).u8(1).i32(-1).i32(0).at(5,0,0).begin(0xF0B0).i32(0).end().begin(0x4501).i32(1).i32(21).end()
b.begin(0x4101).begin(0xF0C0).i32(0).i32(0).vec(0,1,0).vec(0,0,0).begin(0xF0C1).vec(0,1,0).vec(0,1,0).vec(0,0,0).vec(1,0,0).vec(0,0,1).i32(0).i32(0).end().end().end().end()
rec=b'INS3'+b'IaDoor'.ljust(128,b'\0')+b'90\0'
b.begin(0x4200).name("switch1").i32(21).i32(2).i32(20).at(6,1,1).begin(0x4210).i32(len(rec)).raw(rec).end().begin(0x4500).i32(1).end().end()
b.begin(0x4300).name("bulb").i32(23).i32(2).i32(0).at(1,3,1).begin(0x4310).f(.75).col(1,.5,.25).f(1).f(8).end().begin(0x4320).f(1).f(2).f(3).f(4).str("wood").str("wood").end().begin(0x4330).vec(0,-1,0).f(.3).f(.6).end().begin(0xF0B0).i32(1).end().end()
b.end().end()
open(sys.argv[1],'wb').write(b.b)
# an older-format seed
o=B(); o.begin(0x1000).begin(0x3000).begin(0x3100).begin(0x3110).i32(7).end().begin(0x3130).raw(b'stone\0').end().begin(0x3140).f(.5).end().begin(0x3150).f(.2).f(.3).f(.4).f(.9).f(.8).f(.7).end().begin(0x3160).i32(2).end().begin(0x3180).i32(2).end().begin(0x8001).raw(b'm\0').end().end().end()
o.begin(0x4000).begin(0x4100).begin(0x8001).raw(b'slab\0').end().begin(0x4120).f(1).f(2).f(3).end().begin(0x4130).i32(3).f(0).f(0).f(0).f(1).f(0).f(0).f(1).f(0).f(1).end().begin(0x4150).i32(1).i32(7).i32(0).i32(2).i32(1).end().begin(0x4160).f(0).f(0).f(1).f(0).f(1).f(1).end().begin(0x4170).f(1).f(1).f(1).f(1).f(1).f(1).f(1).f(1).f(1).end().end().end().end()
open(sys.argv[2],'wb').write(o.b)
