// The program's main(): calls WinMain with the arguments after the program name joined by single
// blanks (leading blanks removed), the program's module handle and SW_SHOWNORMAL.
#include <windows.h>

#include <string>

int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    commandLine.erase(0, commandLine.find_first_not_of(" \t"));
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
