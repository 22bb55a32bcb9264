// The whole-package check over arbitrary bytes: the first 236 bytes are the header, the rest the
// installer file. No read outside the file and no allocation larger than it can hold, whatever
// counts, offsets and sizes the header states.
#include "installer/package/MemoryPackageSource.h"
#include "installer/package/PackageCheck.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kHeaderSize = 236;
    if (size < kHeaderSize)
        return 0;
    const ByteString header(data, static_cast<std::uint32_t>(kHeaderSize));
    const MemoryPackageSource file(std::vector<std::uint8_t>(data + kHeaderSize, data + size));
    findPackageDamage(file, header);
    return 0;
}
