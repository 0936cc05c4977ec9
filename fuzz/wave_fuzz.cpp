// Sound notes from anywhere (a shared folder, a map file): damaged chunks,
// sizes that lie, impossible formats. Nothing may crash, hang or take memory
// beyond what the bytes hold, and what is read keeps as we write it.

#include "fuzz/fuzzcheck.h"

#include "storage/wavefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const std::optional<storage::Wave> wave = storage::readWave(bytes);
    if (!wave)
        return 0;
    FUZZ_CHECK(wave->sampleRate >= storage::kLowestSampleRate && wave->sampleRate <= storage::kHighestSampleRate,
               "a rate that can be played");
    FUZZ_CHECK(!wave->samples.isEmpty() && wave->samples.size() % 2 == 0, "whole 16-bit samples");
    // Eight-bit sound doubles in size; nothing grows more.
    FUZZ_CHECK(wave->samples.size() <= 2 * bytes.size(), "no larger than the bytes allow");
    const std::optional<storage::Wave> again = storage::readWave(storage::writeWave(*wave));
    FUZZ_CHECK(again && again->sampleRate == wave->sampleRate && again->samples == wave->samples,
               "what we write reads back");
    return 0;
}
