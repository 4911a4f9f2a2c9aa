# Seed runs for the datagram fuzz target (records of a control byte, a
# 16-bit length and a datagram; see tests/voengine/net/DatagramReplay.h).
#   python3 datagram_seeds.py OUTDIR
import os, struct, sys

CHALLENGE, QUERY, CLIENTDATA = 0x20000001, 0x20000002, 0x20000000
SHUTDOWN, VERIFIED, PING, PONG = 0x10000002, 0x10000003, 0x10000004, 0x10000005
SERVERDATA, REPLY, ACCEPTED, DENIED = 0x30000000, 0x30000001, 0x30000002, 0x30000003

def h(t, n, flag, payload=b''):
    return struct.pack('<IIB', t, n, flag) + payload

def rec(sender, datagram, drain=True, put=False, reliable=False, advance=None):
    c = sender | (0x80 if drain else 0) | (0x20 if put else 0) | (0x10 if reliable else 0)
    if advance is not None:
        c |= 0x40 | ((advance & 7) << 2)
    return bytes([c]) + struct.pack('<H', len(datagram)) + datagram

info = struct.pack('<I', 101) + bytes(range(16)) + b'addr'.ljust(32, b'\0') + b'game'.ljust(32, b'\0') \
    + b'mission'.ljust(32, b'\0') + b'level'.ljust(32, b'\0') + struct.pack('<iiB', 2, 8, 1)

seeds = {
    'server-join-and-data': [
        rec(1, h(CHALLENGE, 0, 1)), rec(1, h(VERIFIED, 1, 0)),
        rec(1, h(CLIENTDATA, 2, 1, b'two')), rec(1, h(CLIENTDATA, 1, 1, b'one')),
        rec(1, h(CLIENTDATA, 1, 1, b'one again')),
        rec(1, h(CLIENTDATA, 3, 0, b'abc') + h(CLIENTDATA + 1, 0, 0) + h(CLIENTDATA + 2, 2, 0, b'xy')),
        rec(1, h(PING, 0, 0) + h(PONG, 0, 0)), rec(2, h(QUERY, 0, 0)),
        rec(1, h(SHUTDOWN, 0, 0), put=True, reliable=True),
    ],
    'client-session': [
        rec(0, h(SERVERDATA, 2, 1, b'early')), rec(0, h(ACCEPTED, 1, 1)),
        rec(0, h(SERVERDATA, 4, 1, b'four')), rec(0, h(SERVERDATA, 3, 1, b'three')),
        rec(0, h(SERVERDATA, 0, 0, b'now'), put=True), rec(0, h(VERIFIED, 1, 0)),
        rec(3, h(REPLY, 0, 0, info)), rec(0, h(PING, 0, 0)), rec(0, h(SHUTDOWN, 0, 0)),
    ],
    'timeouts': [
        rec(1, h(CHALLENGE, 0, 1)), rec(0, h(ACCEPTED, 1, 1)),
        rec(1, h(CLIENTDATA, 5, 1, b'held'), put=True, reliable=True, advance=1),
        rec(0, h(SERVERDATA, 9, 1, b'held'), advance=7), rec(2, h(CHALLENGE, 0, 1), advance=7),
        rec(3, h(DENIED, 0, 0)),
    ],
}
os.makedirs(sys.argv[1], exist_ok=True)
for name, records in seeds.items():
    with open(os.path.join(sys.argv[1], name), 'wb') as f:
        f.write(b''.join(records))
