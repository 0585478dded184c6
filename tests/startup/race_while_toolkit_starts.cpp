// A race the ThreadSanitizer run must see: a thread started before the
// toolkit writes a plain variable that the main thread reads while the
// toolkit starts, with nothing ordering the two. It shows that the run's
// options, which leave the toolkit's own libraries unwatched, still see a
// race in the program's code across the same start.
#include <QApplication>
#include <cstdio>
#include <future>

namespace {

int mice_found = 0;

int found_while_the_toolkit_starts() {
    mice_found = 1;
    return mice_found;
}

}  // namespace

int main(int argc, char** argv) {
    std::future<int> found = std::async(std::launch::async, found_while_the_toolkit_starts);
    QApplication application(argc, argv);
    const int seen = mice_found;  // unordered with the thread's write
    found.wait();
    std::printf("seen %d\n", seen);
    return 0;
}
