// musicgen: synthesises the music the game plays as CD tracks (original,
// generated from scratch) as 22050 Hz mono 16-bit WAV files "TrackNN.wav"
// in a folder, the data root's "Music".
//   musicgen <folder>
#include "Music.h"

#include "platform/cli/FolderTool.h"

#include <cstdio>
#include <string>

namespace {

const char kUsage[] =
    "usage: musicgen <folder>\n"
    "Writes the game's generated music tracks (TrackNN.wav) into the folder.\n"
    "The files appear together when all are written; on failure none is.\n"
    "  -h, --help this text\n";

bool WriteTracks(const std::string& stage)
{
    for (const soundgen::MusicTrack& t : soundgen::AllTracks()) {
        const std::string path = stage + "/" + t.file;
        if (!synth::Save(path, t.make(t.number))) {
            std::fprintf(stderr, "musicgen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) { return cli::RunFolderTool(argc, argv, "musicgen", kUsage, WriteTracks); }
