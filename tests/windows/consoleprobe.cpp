// Started as a program item by tst_consoleprograms, built once as a console
// program and once as a Windows program: notes in its folder whether its
// standard output is a console, writes a line there and ends with status 7.
#include <windows.h>

#include <cstdio>

int main()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    const bool console = output && output != INVALID_HANDLE_VALUE && GetConsoleMode(output, &mode);
    if (FILE* note = std::fopen("output.txt", "w")) {
        std::fputs(console ? "console" : "no console", note);
        std::fclose(note);
    }
    std::puts("probe output");
    std::fflush(stdout);
    return 7;
}
