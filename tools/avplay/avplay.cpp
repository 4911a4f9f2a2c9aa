// avplay: plays the game's intro movies full screen in a window, then a
// sample of the framework's sample bank, through the framework's own movie
// player and sound device (the path the game program takes at start-up).
//   avplay [options]
#include "kivpack/KpPackage.h"
#include "platform/audio/AudioMixer.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Module.h"
#include "platform/video/Window.h"
#include "voengine/core/video/VoVideo.h"
#include "voengine/core/sound/VoSound.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void Usage(FILE* out)
{
    fprintf(out,
            "usage: avplay [options]\n"
            "Plays the intro movies, then a sample, with their sound.\n"
            "  --data <folder>    the data root (default: ../data beside the program)\n"
            "  --movie <file>     a movie to play instead of the intro list (repeatable)\n"
            "  --sample <name>    the sample to play from \"Sound\\Ingame\" (default hidden)\n"
            "  --3d               the 3D sound device instead of the 2D one\n"
            "  --headless         no window on the screen\n"
            "  --record <file>    write the sound to a WAV file instead of the sound card\n"
            "  -h, --help         this text\n");
}

// Serves as text callback for both the sound device and the movie player. fputs adds no line
// break, so the text has to bring its own.
void Say(const char* text, void*)
{
    fputs(text, stdout);
}

} // namespace

int main(int argc, char** argv)
{
    std::string data = pl::ProgramDir() + "/../data";
    std::vector<std::string> movies;
    std::string sampleName = "hidden";
    std::string record;
    bool threeD = false, headless = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the current option and moves i past it, so the loop does not
        // read the value as an option. Whatever follows is accepted: "--data --3d" makes "--3d"
        // the folder. With nothing left it returns false, and the caller exits with status 2.
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                fprintf(stderr, "avplay: %s needs a value\n", a.c_str());
                return false;
            }
            *out = argv[++i];
            return true;
        };
        if (a == "-h" || a == "--help") {
            Usage(stdout);
            return 0;
        } else if (a == "--data") {
            if (!value(&data))
                return 2;
        } else if (a == "--movie") {
            std::string m;
            if (!value(&m))
                return 2;
            movies.push_back(m);
        } else if (a == "--sample") {
            if (!value(&sampleName))
                return 2;
        } else if (a == "--record") {
            if (!value(&record))
                return 2;
        } else if (a == "--3d") {
            threeD = true;
        } else if (a == "--headless") {
            headless = true;
        } else {
            fprintf(stderr, "avplay: unknown option %s\n", a.c_str());
            Usage(stderr);
            return 2;
        }
    }
    // Filled in after the options are read, so --data applies to the default movies wherever it
    // stands on the command line.
    if (movies.empty())
        movies = {data + "/video/companies.avi", data + "/video/vorlane.avi"};

    // Has to precede Create, which makes the window.
    pl::Window::SetHeadless(headless);
    pl::Window window;
    if (!window.Create("avplay", 640, 480, false)) {
        fprintf(stderr, "avplay: cannot open a window\n");
        return 1;
    }
    std::unique_ptr<NfSoundDevice> device;
    if (threeD)
        device = std::make_unique<Nf3DSoundDevice>(nullptr);
    else
        device = std::make_unique<Nf2DSoundDevice>(nullptr);
    // Left as constructed unless --record was given, and handed over before the device is opened.
    pl::AudioOutput out;
    if (!record.empty()) {
        out.kind = pl::AudioOutput::WavFile;
        out.path = record;
    }
    device->SetOutput(out);
    device->SetTextOut(&Say, nullptr);
    KpPackage* packages = new KpPackage((data + "/demo.kp").c_str(), nullptr);
    device->SetPackages(packages);
    // A failure here is not fatal: the movies still run, and the line printed next names "nothing"
    // as the output.
    if (!device->Open(&window))
        fprintf(stderr, "avplay: no sound device; playing silently\n");
    printf("avplay: sound through %s\n", device->GetIDirectSound() ? device->GetIDirectSound()->GetOutputName() : "nothing");

    int status = 0;
    FullscreenVideoDx player;
    player.SetConsole(&Say, nullptr, nullptr);
    for (size_t m = 0; m < movies.size(); ++m) {
        // The first movie goes through Open, which also receives the window; later ones reuse the
        // opened player through OpenMovie. CloseMovie ends each movie, and Close ends the player
        // once after the loop.
        const bool opened = m == 0 ? player.Open(&window, movies[m].c_str(), device->GetIDirectSound())
                                   : player.OpenMovie(movies[m].c_str(), device->GetIDirectSound());
        if (!opened) {
            fprintf(stderr, "avplay: cannot play %s\n", movies[m].c_str());
            status = 1;
            break;
        }
        // The window counts its presents over its whole life, so the frames of one movie are the
        // difference from this reading.
        const uint64_t before = window.GetPresentCount();
        int64_t last = pl::PerfCounter();
        while (!player.IsFinished() && window.PumpEvents()) {
            const int64_t now = pl::PerfCounter();
            // Render gets the seconds since the previous pass. The counters are subtracted as
            // 64-bit integers first, because a float has too few digits for a large counter value:
            // 160,000 counts at 10 MHz give 0.016 s.
            player.Render(static_cast<float>(now - last) / static_cast<float>(pl::PerfFrequency()));
            last = now;
            pl::SleepMs(10);
        }
        // The movie time is read before CloseMovie.
        printf("avplay: played %s: %llu frames, %.2f s\n", movies[m].c_str(),
               static_cast<unsigned long long>(window.GetPresentCount() - before), player.GetMovieTime());
        player.CloseMovie();
        if (window.IsQuit())
            break;
    }
    player.Close();

    // The sample is skipped when a movie could not be opened or the window was quit.
    if (status == 0 && !window.IsQuit()) {
        NfSampleBank* bank = device->CreateSampleBank();
        bank->AddSearchPath("Sound\\Ingame");
        NfSample* sample = bank->AddSample(sampleName.c_str());
        if (!sample) {
            fprintf(stderr, "avplay: no sample %s\n", sampleName.c_str());
            status = 1;
        } else {
            const unsigned handle = sample->Play2DSound(1.0f, 1.0f, false);
            const int64_t start = pl::PerfCounter();
            // Playing is over once the device no longer finds the handle; closing the window ends
            // the wait early. As the handle is looked up about every 10 ms, the printed time can
            // run a little past the end of the sound.
            while (device->GetSoundByHandle(handle) && window.PumpEvents()) {
                device->Update();
                pl::SleepMs(10);
            }
            printf("avplay: played %s (%d bytes at %d Hz) for %.2f s\n", sample->GetFilename(), sample->GetSize(),
                   sample->GetRate(),
                   static_cast<double>(pl::PerfCounter() - start) / static_cast<double>(pl::PerfFrequency()));
        }
        // The bank goes after the last use of the sample it handed out and before the device that
        // created it.
        delete bank;
    }
    // Torn down in reverse order of use: the device was given both the packages and the window, so
    // it goes before either.
    device.reset();
    KpPackage::Destroy(packages);
    window.Destroy();
    return status;
}
