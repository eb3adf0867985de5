// ruxslab: the graffiti wall door.
#include "platform/console.h"
#include "platform/process.h"

int main(int argc, char** argv)
{
    return run_program(argc, argv, [] { console_write_line("Rux Slab - Version 2.00"); });
}
