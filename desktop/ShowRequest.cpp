#include "desktop/ShowRequest.h"

#include <string_view>

ShowRequest ParseShowRequest(int argc, const char* const* argv) {
    ShowRequest request = ShowRequest::Normal;
    if (argv == nullptr) {
        return request;
    }
    // argv[0] is the program itself; when both options are given the later one wins.
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) {
            continue;
        }
        const std::string_view option = argv[i];
        if (option == "-iconic" || option == "--iconic") {
            request = ShowRequest::Minimized;
        } else if (option == "-maximized" || option == "--maximized") {
            request = ShowRequest::Maximized;
        }
    }
    return request;
}
