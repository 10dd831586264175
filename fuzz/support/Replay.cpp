// A fuzz target's entry point as an ordinary program, for the tests of the
// sanitizer build (no second, coverage-instrumented build): runs the target
// over every input of the folders given, then over variations of them made
// from a fixed seed (flipped bits, cut ends, blanked, repeated, spliced and
// inserted spans), so a run repeats exactly. A crash leaves the input that
// caused it in <first folder>/../crash-<target>, for fuzz/run to replay.
//
//   replay_NAME [-variations=N] FOLDER...
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
// The sanitizers' hook before they end the process; absent in a build
// without them.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

// The input running now, and where a crash keeps it.
QByteArray Running;
QString CrashFile;

void KeepRunningInput()
{
    QFile file(CrashFile);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(Running);
        std::fprintf(stderr, "The input that failed is kept in %s\n", qPrintable(CrashFile));
    }
}

void Run(const QByteArray &input)
{
    Running = input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

// One variation of `input`; `other` is another input to splice from.
QByteArray Vary(QByteArray input, const QByteArray &other, std::mt19937 &random)
{
    const auto below = [&random](qsizetype n) { return n <= 0 ? qsizetype(0) : qsizetype(random() % quint64(n)); };
    const qsizetype size = input.size();
    switch (random() % 7) {
    case 0: // a few flipped bits
        for (int i = 0, n = 1 + int(random() % 8); i < n && size > 0; ++i) {
            const qsizetype at = below(size);
            input[at] = char(input[at] ^ char(1 << (random() % 8)));
        }
        break;
    case 1: // cut short
        input.truncate(below(size));
        break;
    case 2: { // a span set to one byte ('\0', blank, '<', '9', 0xFF)
        static const char fills[] = {'\0', ' ', '<', '9', '\xff'};
        const qsizetype from = below(size);
        const qsizetype length = std::min<qsizetype>(size - from, 1 + below(64));
        std::memset(input.data() + from, fills[random() % sizeof fills], size_t(length));
        break;
    }
    case 3: { // a span repeated many times
        const qsizetype from = below(size);
        const QByteArray span = input.mid(from, 1 + below(32));
        input.insert(from, span.repeated(2 + int(random() % 200)));
        break;
    }
    case 4: { // a span removed
        const qsizetype from = below(size);
        input.remove(from, 1 + below(std::max<qsizetype>(size / 4, 1)));
        break;
    }
    case 5: // the front of this input, the back of another
        input = input.left(below(size + 1)) + other.mid(below(other.size() + 1));
        break;
    default: { // random bytes inserted
        QByteArray bytes(1 + below(16), '\0');
        for (char &byte : bytes)
            byte = char(random());
        input.insert(below(size + 1), bytes);
        break;
    }
    }
    return input;
}

} // namespace

int main(int argc, char **argv)
{
    int variations = 200;
    QList<QByteArray> inputs;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("-variations=")) {
            variations = argument.mid(12).toInt();
            continue;
        }
        const QString folder = QString::fromLocal8Bit(argument);
        if (CrashFile.isEmpty())
            CrashFile = QFileInfo(folder).absolutePath() + QStringLiteral("/crash-") +
                        QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "%s cannot be read\n", qPrintable(file.fileName()));
                return 2;
            }
            inputs << file.readAll();
        }
    }
    if (inputs.isEmpty()) {
        std::fprintf(stderr, "usage: %s [-variations=N] FOLDER...  (no inputs found)\n", argv[0]);
        return 2;
    }
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(KeepRunningInput);
    for (const QByteArray &input : inputs)
        Run(input);
    std::mt19937 random(20240613);
    for (int i = 0; i < variations; ++i) {
        const QByteArray &input = inputs[qsizetype(random() % quint64(inputs.size()))];
        const QByteArray &other = inputs[qsizetype(random() % quint64(inputs.size()))];
        Run(Vary(input, other, random));
    }
    std::printf("%lld inputs and %d variations ran\n", static_cast<long long>(inputs.size()), variations);
    return 0;
}
