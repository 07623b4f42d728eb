// Replays saved inputs through a fuzz target without the fuzzer: every file
// of the folders (or the files) named on the command line is given to the
// target once. The test build runs each target over its fuzz/regress folder
// under the sanitizers, so a crash once found and fixed stays fixed. Built
// with the generated table of targets, the first argument names the target.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#ifdef KDR_REPLAY_TARGETS
#include "ReplayTargets.h"

#include <cstring>
#else
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
#endif

namespace fs = std::filesystem;

namespace
{
using Target = int (*)(const uint8_t*, size_t);

int Replay(Target run, const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
    std::fflush(stdout);
    run(bytes.data(), bytes.size());
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    int first = 1;
#ifdef KDR_REPLAY_TARGETS
    Target run = nullptr;
    if (argc > 1)
        for (const ReplayTarget& target : kReplayTargets)
            if (std::strcmp(target.name, argv[1]) == 0)
                run = target.run;
    if (run == nullptr)
    {
        std::fprintf(stderr, "usage: %s <target> <input or folder>...; no target %s\n", argv[0],
                     argc > 1 ? argv[1] : "named");
        return 2;
    }
    first = 2;
#else
    const Target run = LLVMFuzzerTestOneInput;
#endif
    int failures = 0;
    int replayed = 0;
    for (int i = first; i < argc; ++i)
    {
        const fs::path path(argv[i]);
        std::error_code ec;
        if (fs::is_directory(path, ec))
        {
            std::vector<fs::path> files;
            for (const fs::directory_entry& entry : fs::directory_iterator(path))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files)
            {
                failures += Replay(run, file);
                ++replayed;
            }
        }
        else if (fs::exists(path, ec))
        {
            failures += Replay(run, path);
            ++replayed;
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    return failures == 0 ? 0 : 1;
}
