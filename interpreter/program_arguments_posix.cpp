/*
 * Copies the argc words of argv into strings, bytes unchanged.
 */
#include "interpreter/program_arguments.h"

namespace sorvane::cmd {

std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace sorvane::cmd
