#pragma once

// Where the publishing script and the FTP server are, and the account to use: the settings file
// "publish.ini" beside the executable (in the per-user configuration folder when installed), not
// constants in the code.
//
//   [http] url       the full address of the publishing script
//   [ftp]  host, port (21 when absent), user, password
//   [net]  timeout   how long, in milliseconds, a request or an FTP reply may take (30000 when
//                    absent); a server that says nothing for that long fails the publish. It
//                    counts silence only: the reply that ends an upload is awaited from when
//                    the server has taken the whole file, and a server still taking data is
//                    not timed out (a transfer stalls only after its own, longer time-out)
//
// The password is held only to be sent with PASS; it is never logged or shown.

#include <QString>

struct PublishSettings
{
    QString url;
    QString host;
    quint16 port = 21;
    QString user;
    QString password;
    int timeout = 30000;

    // "publish.ini" in the application's folder, or in the per-user configuration folder when
    // the program runs from an installed prefix.
    static QString defaultFile();
    static PublishSettings load(const QString &file = defaultFile());
    // Writes the settings; a file made here is readable and writable by its owner only.
    bool save(const QString &file = defaultFile()) const;
};
