/*
 * Reads a file's bytes whole; a file that cannot be opened gives an empty string.
 */
#include "tests/e2e/support/TextFile.h"

#include <fstream>
#include <sstream>

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
