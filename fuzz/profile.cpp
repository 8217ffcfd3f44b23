// Writes a value into a settings file of arbitrary bytes and reads it back. Properties: the value
// comes back exactly unless ProfileCanHold refused it; a value it holds changes no other key;
// reading never returns more than the buffer holds.

#include "settings/profile.h"
#include "fuzz/fuzz_support.h"
#include "platform/platform_error.h"

#include <QCoreApplication>
#include <QFile>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

namespace {

const char *const Sections[] = {"Recent Files", "recent files", "Other", "RECENT FILES"};
const char *const Keys[] = {"File 1", "File 2", "file 2", "File 8", "Key", "FILE 3"};

QByteArray pick(FuzzedDataProvider &in, const char *const (&names)[4])
{
    return QByteArray(names[in.ConsumeIntegralInRange<size_t>(0, 3)]);
}

QByteArray pickKey(FuzzedDataProvider &in)
{
    return QByteArray(Keys[in.ConsumeIntegralInRange<size_t>(0, std::size(Keys) - 1)]);
}

bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.toLower() == b.toLower();
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = ScratchFile("profile");
    FuzzedDataProvider in(data, size);
    const QByteArray section = pick(in, Sections);
    const QByteArray key = pickKey(in);
    const QByteArray otherSection = pick(in, Sections);
    const QByteArray otherKey = pickKey(in);
    const std::string value = in.ConsumeRandomLengthString(3000);
    const std::string content = in.ConsumeRemainingBytesAsString();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(content.data(), qsizetype(content.size()));
    }

    const QByteArray otherBefore = ReadProfileString(path, otherSection, otherKey);
    check(otherBefore.size() <= 2047);
    const QByteArray written = QByteArray::fromStdString(value);
    if (!ProfileCanHold(written))
        return 0; // the program never writes such a value
    try {
        WriteProfileString(path, section, key, written);
    } catch (const PlatformError &) {
        std::abort(); // a writable scratch file must take it
    }
    check(ReadProfileString(path, section, key) == written);
    const bool sameKey = sameName(section, otherSection) && sameName(key, otherKey);
    if (!sameKey)
        check(ReadProfileString(path, otherSection, otherKey) == otherBefore);
    return 0;
}
