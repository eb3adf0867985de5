// Fuzzes the colour-code walk: to the screen, into an ANSI file, stripped.
#include "door/colour_codes.h"
#include "fuzz/fuzz_support.h"
#include "platform/dos/dos_file.h"
#include "wall/colour_code_table.h"

// One text takes all three paths in a single run, and only the stripped result is checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_start();
    // A 300-byte input keeps its first 255 bytes.
    std::string text(reinterpret_cast<const char*>(data), size > 255 ? 255 : size);
    fuzz_run([&text] {
        write_coded_line(text);
        TextFile file;
        text_create(file, "CODED.ANS");
        write_coded_file_line(file, text);
        text_close(file);
        // A mark may survive stripping only when the text itself ends in one.
        if (strip_codes(text).find(COLOUR_CODE_MARK) != std::string::npos &&
            text.back() != COLOUR_CODE_MARK)
            __builtin_trap();
    });
    return 0;
}
