#pragma once

#include <string>

// The whole of a file, as it is now; empty when it cannot be read (a log not written yet).
std::string ReadTextFile(const std::string& path);
