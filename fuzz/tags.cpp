// Fuzzes the tag checker's scan in both modes. The first byte chooses how the rest becomes
// text: UTF-8 (invalid sequences and all), Latin-1 (every byte a character, control characters
// included) or raw UTF-16 code units (lone surrogates included). Whatever the text, the scan
// ends, reports consistently, and every selection and highlight range lies inside the text.

#include "tags/TagChecker.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using tags::CheckResult;
using tags::TagChecker;

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "tag checker invariant broken: %s\n", what);
        std::abort();
    }
}

QString textFrom(const uint8_t *data, size_t size)
{
    if (size == 0)
        return QString();
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    switch (data[0] % 3) {
    case 0:
        return QString::fromUtf8(bytes, length);
    case 1:
        return QString::fromLatin1(bytes, length);
    default: {
        QString text(length / 2, Qt::Uninitialized);
        std::memcpy(text.data(), bytes, size_t(length / 2) * sizeof(QChar));
        return text;
    }
    }
}

void check(const QString &text, bool hilight)
{
    const CheckResult r = TagChecker::CheckSyntax(text, hilight);
    const qsizetype n = text.size();
    if (hilight) {
        require(!r.ok, "highlight mode never passes");
        require(r.report != CheckResult::Report::Success, "highlight mode never reports success");
        for (const auto &h : r.highlights)
            require(h.start >= 0 && h.length > 0 && h.start + h.length <= n, "highlight range inside the text");
    } else {
        require(r.report != CheckResult::Report::None, "a full check always reports");
        require(r.ok == (r.report == CheckResult::Report::Success), "success and the result agree");
        require(r.highlights.isEmpty(), "a full check colours nothing");
    }
    require((r.report == CheckResult::Report::None) == r.message.isEmpty(), "a report has a message");
    if (r.report == CheckResult::Report::Error) {
        require(r.selectionStart >= 0 && r.selectionLength >= 0, "selection not negative");
        require(r.selectionStart + r.selectionLength <= n, "selection inside the text");
    } else {
        require(r.selectionStart == -1, "nothing selected without an error");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = textFrom(data, size);
    check(text, false);
    check(text, true);
    return 0;
}
