/*
 * Measures the throughput of the AES streams, the two digests and DES on pseudo-random data held
 * in memory. Inputs are made before the timing loop, and the decryption benchmark takes its input
 * from a prior encryption with the same key. The byte counts given to the library turn the times
 * into rates that can be compared between algorithms.
 */
#include "common/Ciphers.h"
#include "common/Digests.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace
{

constexpr qsizetype kSize = 1024 * 1024;

// The fixed seed gives the same bytes on every call, so runs compare and encryption and decryption
// work on the same plain text. The bound is exclusive: values run from 0 to 255.
QByteArray randomBytes(qsizetype n)
{
    QRandomGenerator gen(42);
    QByteArray out(n, '\0');
    for (auto &c : out)
        c = char(gen.bounded(256));
    return out;
}

const QByteArray kKey("0123456789abcdef");

QByteArray encipheredMegabyte()
{
    QByteArray plain = randomBytes(kSize);
    QByteArray out;
    QBuffer in(&plain), dst(&out);
    in.open(QIODevice::ReadOnly);
    dst.open(QIODevice::WriteOnly);
    AESEncryptStreamSized(in, dst, kKey);
    return out;
}

void BM_AESDecryptStream1MB(benchmark::State &state)
{
    QByteArray source = encipheredMegabyte();
    QByteArray target;
    target.reserve(kSize);
    for (auto _ : state) {
        QBuffer in(&source), out(&target);
        in.open(QIODevice::ReadOnly);
        // Truncate takes the target back to zero length before each pass.
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        AESDecryptStreamSized(in, out, kKey);
        benchmark::DoNotOptimize(target.data());
    }
    // Counts plain bytes, not enciphered ones, to match the encryption benchmark.
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_AESDecryptStream1MB);

void BM_AESEncryptStream1MB(benchmark::State &state)
{
    QByteArray source = randomBytes(kSize);
    QByteArray target;
    target.reserve(kSize + 4);
    for (auto _ : state) {
        QBuffer in(&source), out(&target);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        AESEncryptStreamSized(in, out, kKey);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_AESEncryptStream1MB);

void BM_MD5_1MB(benchmark::State &state)
{
    const QByteArray data = randomBytes(kSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(MD5OfString(data, 1));
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_MD5_1MB);

void BM_SHA256_1MB(benchmark::State &state)
{
    const QByteArray data = randomBytes(kSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(SHA256OfString(data, 3));
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_SHA256_1MB);

void BM_DESEncrypt64KB(benchmark::State &state)
{
    const QByteArray data = randomBytes(64 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(DESEncryptString(data, kKey, false));
    // The input is a sixteenth of the others' size; taking the size from the data keeps the rate
    // right.
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_DESEncrypt64KB);

} // namespace

BENCHMARK_MAIN();
