#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

// The keys of the traditional PKWARE encryption, as the ZIP format
// describes them: set up from the password, then carried from byte to
// byte through the 12-byte header and the data that follow it.
class TPkwareKeys {
public:
    // The header that opens every encrypted entry: random bytes and, last,
    // the check byte.
    static constexpr size_t HeaderSize = 12;

    explicit TPkwareKeys(const QByteArray &password);

    // Both in place.
    void Encrypt(char *data, size_t size);
    void Decrypt(char *data, size_t size);

    // The three keys, copied into a local while a loop runs so that they
    // stay in registers.
    struct TState {
        uint32_t K0 = 0x12345678, K1 = 0x23456789, K2 = 0x34567890;
    };

private:
    TState FKeys;
};
