// A desktop-portal back-end for the tests: owns the bus name given, and answers the front-end's
// colour picks the way it is told. It implements the Access interface too, since the front-end
// offers the Screenshot portal only with both.
//
//   test_portal_backend NAME pick R G B [MS]  answers every pick with this colour (0..1 each),
//                                             MS milliseconds after it was asked (default 0)
//   test_portal_backend NAME cancel           answers every pick with a cancel (response 1)
//   test_portal_backend NAME end              ends every pick without a colour (response 2)
//   test_portal_backend NAME silent           never answers a pick
//
// Each pick's parent window and request handle are printed to standard output, one line each
// ("pick parent=...", "pick handle=...").
#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <time.h>
#include <vector>

namespace {

enum class Mode { Pick, Cancel, End, Silent };

struct Settings {
    Mode mode = Mode::Pick;
    double red = 0;
    double green = 0;
    double blue = 0;
    std::uint64_t delayUs = 0;
    std::vector<sd_bus_message*> unanswered;
    // Picks to answer later, and when (CLOCK_MONOTONIC, us).
    std::vector<std::pair<sd_bus_message*, std::uint64_t>> delayed;
};

std::uint64_t NowUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

int AnswerColor(sd_bus_message* call, const Settings& settings) {
    return sd_bus_reply_method_return(call, "ua{sv}", 0u, 1, "color", "(ddd)", settings.red,
                                      settings.green, settings.blue);
}

int PickColor(sd_bus_message* call, void* data, sd_bus_error*) {
    auto& settings = *static_cast<Settings*>(data);
    const char* handle = nullptr;
    const char* appId = nullptr;
    const char* parent = nullptr;
    int r = sd_bus_message_read(call, "oss", &handle, &appId, &parent);
    if (r < 0) {
        return r;
    }
    std::printf("pick parent=%s\npick handle=%s\n", parent, handle);
    std::fflush(stdout);
    switch (settings.mode) {
    case Mode::Pick:
        if (settings.delayUs > 0) {
            settings.delayed.emplace_back(sd_bus_message_ref(call), NowUs() + settings.delayUs);
            return 1;
        }
        return AnswerColor(call, settings);
    case Mode::Cancel:
        return sd_bus_reply_method_return(call, "ua{sv}", 1u, 0);
    case Mode::End:
        return sd_bus_reply_method_return(call, "ua{sv}", 2u, 0);
    case Mode::Silent:
        settings.unanswered.push_back(sd_bus_message_ref(call));
        return 1;
    }
    return 0;
}

int TakeScreenshot(sd_bus_message* call, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(call, "ua{sv}", 2u, 0);
}

int AccessDialog(sd_bus_message* call, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(call, "ua{sv}", 1u, 0);
}

const sd_bus_vtable kScreenshot[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Screenshot", "ossa{sv}", "ua{sv}", TakeScreenshot, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("PickColor", "ossa{sv}", "ua{sv}", PickColor, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

const sd_bus_vtable kAccess[] = {SD_BUS_VTABLE_START(0),
                                 SD_BUS_METHOD("AccessDialog", "osssssa{sv}", "ua{sv}",
                                               AccessDialog, SD_BUS_VTABLE_UNPRIVILEGED),
                                 SD_BUS_VTABLE_END};

bool ParseSettings(int argc, char** argv, Settings* settings) {
    if ((argc == 6 || argc == 7) && std::strcmp(argv[2], "pick") == 0) {
        settings->mode = Mode::Pick;
        settings->red = std::atof(argv[3]);
        settings->green = std::atof(argv[4]);
        settings->blue = std::atof(argv[5]);
        settings->delayUs = argc == 7 ? std::strtoull(argv[6], nullptr, 10) * 1000u : 0;
        return true;
    }
    if (argc == 3 && std::strcmp(argv[2], "end") == 0) {
        settings->mode = Mode::End;
        return true;
    }
    if (argc == 3 && std::strcmp(argv[2], "cancel") == 0) {
        settings->mode = Mode::Cancel;
        return true;
    }
    if (argc == 3 && std::strcmp(argv[2], "silent") == 0) {
        settings->mode = Mode::Silent;
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!ParseSettings(argc, argv, &settings)) {
        std::fprintf(stderr,
                     "usage: %s NAME pick R G B [MS] | NAME cancel | NAME end | NAME silent\n",
                     argv[0]);
        return 2;
    }
    sd_bus* bus = nullptr;
    int r = sd_bus_open_user(&bus);
    if (r >= 0) {
        r = sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/portal/desktop",
                                     "org.freedesktop.impl.portal.Screenshot", kScreenshot,
                                     &settings);
    }
    if (r >= 0) {
        r = sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/portal/desktop",
                                     "org.freedesktop.impl.portal.Access", kAccess, &settings);
    }
    // The name last: whoever waits for it finds the objects already there.
    if (r >= 0) {
        r = sd_bus_request_name(bus, argv[1], 0);
    }
    if (r < 0) {
        std::fprintf(stderr, "test portal back-end: %s\n", std::strerror(-r));
        return 1;
    }
    for (;;) {
        r = sd_bus_process(bus, nullptr);
        if (r < 0) {
            break; // the bus is gone: so are the tests that started us
        }
        const std::uint64_t now = NowUs();
        std::uint64_t wait = UINT64_MAX;
        for (auto it = settings.delayed.begin(); it != settings.delayed.end();) {
            if (it->second <= now) {
                AnswerColor(it->first, settings);
                sd_bus_message_unref(it->first);
                it = settings.delayed.erase(it);
            } else {
                wait = std::min(wait, it->second - now);
                ++it;
            }
        }
        if (r == 0 && sd_bus_wait(bus, wait) < 0) {
            break;
        }
    }
    for (sd_bus_message* call : settings.unanswered) {
        sd_bus_message_unref(call);
    }
    sd_bus_flush_close_unref(bus);
    return 0;
}
