// Firmware files from anywhere: the header, the kind-1 chunk stream and the kind-2 record
// check must neither crash nor read outside the file, in both builds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "editions/series.h"
#include "maintenance/firmware_file.h"
#include "maintenance/firmware_series.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumora;
    std::span<const uint8_t> file(data, size);
    for (Edition edition : {Edition::Telvik, Edition::Mardun}) {
        SelectEdition(edition);
        FirmwareHeader header;
        if (ParseFirmwareHeader(file, header)) {
            const std::string shown = FirmwareDateTimeText(header);
            if (shown.empty() || header.version.size() != 9) __builtin_trap();
            const bool served = ServesFirmwareFamily(header.compat[0]);
            (void)served;
            CheckKind2Records(file, Kind2RecordCount(header.compat[0]));
        }
        std::vector<uint8_t> image;
        std::string error;
        if (ExtractKind1Image(file, image, error) && image.size() > size) __builtin_trap();
    }
    SelectEdition(Edition::Telvik);
    return 0;
}
