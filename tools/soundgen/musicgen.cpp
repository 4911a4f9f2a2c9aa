// musicgen: synthesises the music the game plays as CD tracks (original,
// generated from scratch) as 22050 Hz mono 16-bit WAV files "TrackNN.wav"
// in a folder, the data root's "Music".
//   musicgen [--list] <folder>
#include "Music.h"

#include "platform/sys/Path.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Usage(FILE* out)
{
    fprintf(out,
            "usage: musicgen [--list] <folder>\n"
            "Writes the game's generated music tracks (TrackNN.wav) into the folder.\n"
            "  --list     print the files it writes instead of writing them\n"
            "  -h, --help this text\n");
}

} // namespace

int main(int argc, char** argv)
{
    bool list = false;
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "-h") || !strcmp(argv[i], "--help")) {
            Usage(stdout);
            return 0;
        }
        if (!strcmp(argv[i], "--list")) {
            list = true;
        } else if (argv[i][0] == '-') {
            fprintf(stderr, "musicgen: unknown option %s\n", argv[i]);
            Usage(stderr);
            return 2;
        } else if (folder) {
            fprintf(stderr, "musicgen: one folder only (%s)\n", argv[i]);
            return 2;
        } else {
            folder = argv[i];
        }
    }
    const std::vector<soundgen::MusicTrack> tracks = soundgen::AllTracks();
    if (list) {
        for (const soundgen::MusicTrack& t : tracks)
            printf("%s\n", t.file.c_str());
        return 0;
    }
    if (!folder) {
        Usage(stderr);
        return 2;
    }
    if (!pl::MakeDirs(folder)) {
        fprintf(stderr, "musicgen: cannot make the folder %s\n", folder);
        return 1;
    }
    // Each file appears whole or not at all.
    for (const soundgen::MusicTrack& t : tracks) {
        const std::string path = std::string(folder) + "/" + t.file;
        const std::string temp = path + ".part";
        if (!synth::Save(temp, t.make(t.number)) || !pl::RenameFile(temp.c_str(), path.c_str())) {
            fprintf(stderr, "musicgen: cannot write %s\n", path.c_str());
            pl::RemoveFile(temp.c_str());
            return 1;
        }
    }
    return 0;
}
