#include <algorithm>
#include <string>

#include "check.h"
#include "platform/shared/latin1.h"
#include "targets.h"

namespace qmfuzz {

int Text(const uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::string latin1 = text::Utf8ToLatin1(bytes);
    QM_FUZZ_CHECK(latin1.size() <= bytes.size());
    // Decoding never makes a character the input does not spell: a NUL or
    // an ASCII character only from its own byte.
    QM_FUZZ_CHECK(std::count(latin1.begin(), latin1.end(), '\0') ==
                  std::count(bytes.begin(), bytes.end(), '\0'));
    // Any bytes as ISO-8859-1 make well-formed UTF-8 that reads back.
    const std::string utf8 = text::Latin1ToUtf8(bytes);
    QM_FUZZ_CHECK(text::Utf8ToLatin1(utf8) == bytes);
    // What a decoding gives encodes and decodes to itself.
    QM_FUZZ_CHECK(text::Utf8ToLatin1(text::Latin1ToUtf8(latin1)) == latin1);
    return 0;
}

}  // namespace qmfuzz
