// korimbe-bench-floor OUT_FOLDER FILE...: what the file system allows a run
// of many rows, for the converter to be judged against. Each source is read
// whole and a page of 1.3 times its bytes written to a temporary file in
// OUT_FOLDER, on one thread per processor it may run on; the main thread gives the pages
// their names (FILE's name + ".html") in list order, as a run commits them.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

bool writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// The page: the source's bytes, then its first 30 % again.
bool stage(const char* source, const std::string& temporary, std::string& buffer) {
    const int in = ::open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    buffer.clear();
    char block[256 * 1024];
    for (ssize_t r; (r = ::read(in, block, sizeof block)) > 0;)
        buffer.append(block, static_cast<std::size_t>(r));
    ::close(in);
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) return false;
    const bool written =
        writeAll(out, buffer.data(), buffer.size()) && writeAll(out, buffer.data(), buffer.size() * 3 / 10);
    return ::close(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_FOLDER FILE...\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const std::size_t count = static_cast<std::size_t>(argc - 2);
    std::vector<std::string> pages(count), temporaries(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string source = argv[i + 2];
        const std::string name = source.substr(source.rfind('/') + 1);
        pages[i] = folder + name + ".html";
        temporaries[i] = folder + "." + name + "." + std::to_string(::getpid()) + ".tmp";
    }
    // 0 waiting, 1 staged, 2 failed.
    const std::unique_ptr<std::atomic<int>[]> state(new std::atomic<int>[count]());
    std::atomic<std::size_t> next{0};
    std::vector<std::jthread> pool;
    cpu_set_t processors;
    CPU_ZERO(&processors);
    const int threads =
        ::sched_getaffinity(0, sizeof processors, &processors) == 0 ? CPU_COUNT(&processors) : 1;
    for (int t = 0; t < std::max(1, threads); ++t) {
        pool.emplace_back([&] {
            std::string buffer;
            for (std::size_t i; (i = next.fetch_add(1)) < count;) {
                state[i].store(stage(argv[i + 2], temporaries[i], buffer) ? 1 : 2);
                state[i].notify_one();
            }
        });
    }
    int status = 0;
    for (std::size_t i = 0; i < count; ++i) {
        state[i].wait(0);
        if (state[i].load() != 1 || ::rename(temporaries[i].c_str(), pages[i].c_str()) != 0) {
            std::perror(argv[i + 2]);
            status = 1;
        }
    }
    return status;
}
