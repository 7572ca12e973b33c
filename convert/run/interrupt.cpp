#include "convert/run/interrupt.h"

#include "convert/page/page_file.h"
#include "os/interrupt.h"
#include "settings/work_file.h"

namespace korimbe {

namespace {

// Set before the thread that reads it starts, and never again.
void (*g_announce)(int signal) = nullptr;

}  // namespace

void endOnInterrupt(void (*announce)(int signal)) {
    g_announce = announce;
    os::endOnInterrupt([](int signal) {
        detail::abandonWorkFiles();  // a settings command's rewrite
        abandonAllPages(g_announce, signal);
    });
}

}  // namespace korimbe
