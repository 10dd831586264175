#include "model/archive/PkwareKeys.h"

#include <zlib.h>

namespace {

// The keys are updated with the CRC-32 of one byte at a time: a plain
// table step, not a call into zlib for each byte.
const z_crc_t *const CrcTable = get_crc_table();

uint32_t Crc(uint32_t crc, uint8_t byte)
{
    return uint32_t(CrcTable[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
}

uint8_t StreamByte(const TPkwareKeys::TState &keys)
{
    const uint32_t temp = keys.K2 | 2;
    return uint8_t((temp * (temp ^ 1)) >> 8);
}

void Update(TPkwareKeys::TState &keys, uint8_t plain)
{
    keys.K0 = Crc(keys.K0, plain);
    keys.K1 = (keys.K1 + (keys.K0 & 0xFF)) * 134775813u + 1;
    keys.K2 = Crc(keys.K2, uint8_t(keys.K1 >> 24));
}

} // namespace

TPkwareKeys::TPkwareKeys(const QByteArray &password)
{
    for (const char c : password)
        Update(FKeys, uint8_t(c));
}

void TPkwareKeys::Encrypt(char *data, size_t size)
{
    TState keys = FKeys;
    for (size_t i = 0; i < size; ++i) {
        const auto plain = uint8_t(data[i]);
        data[i] = char(plain ^ StreamByte(keys));
        Update(keys, plain);
    }
    FKeys = keys;
}

void TPkwareKeys::Decrypt(char *data, size_t size)
{
    TState keys = FKeys;
    for (size_t i = 0; i < size; ++i) {
        const auto plain = uint8_t(uint8_t(data[i]) ^ StreamByte(keys));
        data[i] = char(plain);
        Update(keys, plain);
    }
    FKeys = keys;
}
