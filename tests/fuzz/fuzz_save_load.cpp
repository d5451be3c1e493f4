// libFuzzer target: the save file reader on arbitrary bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "invariantes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string falha =
        promessas::fuzz::conferirLeitura(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!falha.empty()) {
        std::fprintf(stderr, "save file reader: %s\n", falha.c_str());
        std::abort();
    }
    return 0;
}
