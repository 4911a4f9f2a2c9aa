// soundgen: synthesises the game's sound effects (original, generated from
// scratch) as 22050 Hz mono 16-bit WAV files in the layout of the game's
// data, below a staging folder.
//   soundgen [--list] <staging folder>
#include "Sounds.h"

#include "platform/sys/Path.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Usage(FILE* out)
{
    fprintf(out,
            "usage: soundgen [--list] <staging folder>\n"
            "Writes the game's generated sound effects below the folder.\n"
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
            fprintf(stderr, "soundgen: unknown option %s\n", argv[i]);
            Usage(stderr);
            return 2;
        } else if (folder) {
            fprintf(stderr, "soundgen: one staging folder only (%s)\n", argv[i]);
            return 2;
        } else {
            folder = argv[i];
        }
    }
    const std::vector<soundgen::SoundFile> sounds = soundgen::AllSounds();
    if (list) {
        for (const soundgen::SoundFile& s : sounds)
            printf("%s\n", s.path.c_str());
        return 0;
    }
    if (!folder) {
        Usage(stderr);
        return 2;
    }

    // Every file is written whole or not at all; a failure takes back the
    // files this run wrote.
    std::vector<std::string> written;
    for (const soundgen::SoundFile& s : sounds) {
        const std::string path = std::string(folder) + "/" + s.path;
        const std::string dir = path.substr(0, path.rfind('/'));
        const std::string temp = path + ".part";
        synth::Wave wave = s.make(s.variant);
        if (!s.loop)
            synth::FadeOut(wave, 0.01f);  // a one-shot ends without a click
        const bool ok = pl::MakeDirs(dir.c_str()) && synth::Save(temp, wave) && pl::RenameFile(temp.c_str(), path.c_str());
        if (!ok) {
            fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            pl::RemoveFile(temp.c_str());
            for (const std::string& done : written)
                pl::RemoveFile(done.c_str());
            return 1;
        }
        written.push_back(path);
    }
    return 0;
}
