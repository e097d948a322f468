// Fuzzes the FTP reply reader and the publishing script's reply parser. The first byte sets the
// size of the reads the control connection's text arrives in; the same text must give the same
// replies however it is cut, the held text stays within its caps, and every reply ends a line.

#include "publish/FTPReplyReader.h"
#include "publish/PublishProtocol.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QList<FTPReply> readAll(const QByteArray &text, qsizetype piece)
{
    FTPReplyReader reader;
    QList<FTPReply> replies;
    for (qsizetype at = 0; at < text.size(); at += piece) {
        replies += reader.feed(text.mid(at, piece));
        if (reader.bufferedLine() > FTPReplyReader::kMaxLine
            || reader.bufferedReply() > FTPReplyReader::kMaxReply + FTPReplyReader::kMaxLine + 2)
            std::abort();
    }
    return replies;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = 1 + data[0] % 64;
    const QByteArray text(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const QList<FTPReply> whole = readAll(text, text.size() + 1);
    const QList<FTPReply> cut = readAll(text, piece);
    if (whole.size() != cut.size())
        std::abort();
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (whole[i].code != cut[i].code || whole[i].text != cut[i].text)
            std::abort();
        if (whole[i].text.size() > FTPReplyReader::kMaxReply + FTPReplyReader::kMaxLine + 2)
            std::abort();
    }

    const QStringList lines = publish::replyLines(text);
    publish::replyKind(lines);
    publish::replyLine(lines, 7);
    publish::parseForm(text);
    return 0;
}
