// Reads the input bytes as RTF and checks that what was read writes and reads back to the same
// text.
#include "platform/richtext/rtf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string rtf(data, data + size);
    const rtx_FormattedText read = rtx_ReadRtf(rtf);
    const rtx_FormattedText again = rtx_ReadRtf(rtx_WriteRtf(read));
    if (again.text != read.text)
        std::abort(); // the writer must keep every character
    return 0;
}
