// A mode module of the right version without missionName: not listed.
#define VO_EXPORT __attribute__((visibility("default")))

extern "C" {
VO_EXPORT int nfVersion = 101;
}
