/*
 * Parses the command line, turns it into the options of one publishing run and maps the outcome to
 * an exit status. Requests that publish nothing (help, version and key making) are answered first
 * and return at once. The remaining path checks the options, loads the keys and only then hands
 * everything to the publisher, whose signals become messages on stderr or progress output. The
 * reading helpers fill in values through pointers and return false on bad input; those that read
 * key files print the reason themselves, while for the number options main() words the message.
 */
#include "progressprinter.h"
#include "publisher.h"
#include "secretkey.h"
#include "toolapplication.h"
#include "version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

// These values are the exit status of the process, so they have to stay in step with the last
// paragraph of the help text below. A key file that cannot be used counts as PublishFailed, not as
// UsageError.
enum ExitCode { Published = 0, PublishFailed = 1, UsageError = 2 };

const char Description[] =
    "Writes the index files of a Vireo package server into the folder it serves.";

// Printed after the parser's own option list as plain text, not as a format string, so the percent
// signs in it need no escaping.
const char Details[] = R"(
Layout of FOLDER (the folder the server's base address points to):
  FOLDER/<package>/...          every folder at the top is one package, named after the
                                folder; every file below it, hidden files included, is
                                listed with its size and MD5 checksum
  FOLDER/<package>/vireo-package.ini
                                optional metadata of the package (below); published but
                                not listed
  FOLDER/<package>/vireo-info.info
                                optional information file the program shows for the
                                package; published but not listed
  FOLDER/mtl.dat, Doc8643.txt, related.txt
                                the plugin's data files, which the program fetches by name
  Other files at the top of FOLDER belong to no package: they are not listed, with a warning.
  Hidden folders at the top of FOLDER (names starting with ".", such as .git) are no
  packages: they are not listed, with a warning.

Written into FOLDER, each replaced only when everything has succeeded:
  vireo-indexes.idx             the package index
  vireo-indexes-for-delete.idx  what the program removes after an update: the files and
                                package folders of the --previous index that are gone,
                                a file that has become a folder included; empty without
                                --previous

With --precompress, afterwards, beside each listed file, information file and index file:
  <file>.gz                     its gzip twin, for a web server to send to clients that
                                accept gzip (nginx: "gzip_static on;"); written only when
                                gzip makes the file at least 10 % smaller, with the file's
                                modification time; rewritten only when the file changes
  FOLDER/.vireo-precompressed   the record of the twins written, so that a rerun compresses
                                only what has changed
  A twin whose file has changed, gone or no longer shrinks enough is removed; without
  --precompress, every twin the record holds is removed, and the record too.
  A file "<name>.gz" beside a file "<name>" is never listed: it is taken for a twin (a
  warning names it when this tool did not write it). A ".gz" file with nothing of that
  name beside it is an ordinary package file.

Metadata file vireo-package.ini (UTF-8, "key = value" lines, "#" or ";" comments; a byte
order mark at the start is skipped):
  version = 2.1                 shown as the version; default "1.0"
  detail = summer repaint       shown in parentheses after it; default "unversioned"
  Any other key, a key given twice, an empty value or a "%" is an error.

Publishing stops with an error naming the file, and leaves FOLDER unchanged, when a name
in a package contains "%", "#", "?", a line break or another control character, or starts or
ends with white space; when a name is not valid UTF-8; when two names in one folder differ
only in letter case or Unicode normalisation; when the tree holds a symbolic link, or a package
anything but files and folders; when a folder cannot be listed or searched; when a file is
larger than 2147483647 bytes or cannot be read; or when an output cannot be written.

With --sign KEY, last of all, when the index files are written:
  vireo-indexes.sig             the signature file, replaced in one rename: the key's id, a
                                serial (the publication time in seconds since 1970, or one
                                more than the serial of the signature it replaces when the
                                clock has gone back), the expiry time (--valid-days after
                                publication), the SHA-256 and size of both index files and of
                                each plugin data file in FOLDER, the --next-key line if given,
                                and the Ed25519 signature over all of it
  Make a key pair once with --new-key KEY: the secret key KEY (readable by its owner only;
  never written over an existing file) and the public key KEY.pub, the one line that users
  give the program to check the server's index with.
  To move to a new key, make it with --new-key and sign with the old one and --next-key
  NEW.pub until every user has fetched the index once; then sign with the new key.

Exit status: 0 published, 1 publishing failed (or, after the index files were written, a
gzip twin could not be written or removed: each such file is named), 2 wrong command line.
)";

// Keeps the parser and its options together, so that the helpers look options up by object and a
// misspelt one fails to compile. Members are built before the constructor body runs, so each
// option is complete when it is registered there.
struct CommandLine
{
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version.")};
    QCommandLineOption previous{{QStringLiteral("p"), QStringLiteral("previous")},
                                QStringLiteral("The index published before, to find what is "
                                               "gone since (it may be FOLDER's own index)."),
                                QStringLiteral("FILE")};
    QCommandLineOption quiet{{QStringLiteral("q"), QStringLiteral("quiet")},
                             QStringLiteral("Show no progress; warnings and errors still show.")};
    QCommandLineOption threads{{QStringLiteral("j"), QStringLiteral("threads")},
                               QStringLiteral("Checksum and compress N files at once (default: "
                                              "one per processor)."),
                               QStringLiteral("N")};
    QCommandLineOption precompress{QStringLiteral("precompress"),
                                   QStringLiteral("Write a gzip twin <file>.gz beside every "
                                                  "published file that gzip makes at least 10 % "
                                                  "smaller, for the web server to send.")};
    QCommandLineOption newKey{QStringLiteral("new-key"),
                              QStringLiteral("Make a new key pair, the secret key FILE and the "
                                             "public key FILE.pub, print the public key line and "
                                             "publish nothing."),
                              QStringLiteral("FILE")};
    QCommandLineOption sign{QStringLiteral("sign"),
                            QStringLiteral("Sign the index files and the plugin data files with "
                                           "the secret key FILE into vireo-indexes.sig."),
                            QStringLiteral("FILE")};
    QCommandLineOption validDays{QStringLiteral("valid-days"),
                                 QStringLiteral("Let the signature expire N days after "
                                                "publication (default: 30)."),
                                 QStringLiteral("N")};
    QCommandLineOption nextKey{QStringLiteral("next-key"),
                               QStringLiteral("Sign the public key in FILE.pub as the key to "
                                              "move to."),
                               QStringLiteral("FILE.pub")};

    CommandLine()
    {
        parser.setApplicationDescription(QString::fromLatin1(Description));
        // An option declared above but left out of this list is unknown to the parser, which then
        // rejects it on the command line.
        parser.addOptions({help, version, previous, quiet, threads, precompress, newKey, sign,
                           validDays, nextKey});
        // This only shapes the help text; the parser does not enforce the number of arguments, so
        // main() counts them itself.
        parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                     QStringLiteral("The folder to publish."));
    }
};

void printTo(FILE *stream, const QString &text)
{
    // The converted bytes are a temporary that lives until fputs returns. fputs takes the text
    // literally, so a "%" in a file name is printed as it stands.
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Returns the exit status as well as printing, so that main() can report the problem and leave in
// one statement.
int usageError(const QString &problem)
{
    printTo(stderr, QStringLiteral("vireo-publish: %1\nTry \"vireo-publish --help\".\n")
                        .arg(problem));
    return UsageError;
}

// Without --threads the caller's value stays untouched, so the default in PublishOptions holds.
// Text such as "4x" or a number too large for int fails the conversion, which writes 0 to
// *threads, so the value is of no use after false.
bool readThreads(const CommandLine &line, int *threads)
{
    if (!line.parser.isSet(line.threads))
        return true;
    bool isNumber = false;
    *threads = line.parser.value(line.threads).toInt(&isNumber);
    // Zero and negative numbers convert without error, so the range needs its own test: "4"
    // passes, "0" and "-2" do not.
    return isNumber && *threads > 0;
}

// Also connected to the publisher's twinFailed signal in publish(), so its parameter has to keep
// fitting that signal.
void printError(const QString &text)
{
    printTo(stderr, QStringLiteral("vireo-publish: error: %1\n").arg(text));
}

// In days, ten years of 365. The error message in main() is built from this constant, so changing
// it here is enough for both.
constexpr int LongestValidity = 3650;

// Works like readThreads() but with an upper bound too: 1 and 3650 pass, 0 and 3651 do not.
// Without the option, *days keeps the default it came with.
bool readValidDays(const CommandLine &line, int *days)
{
    if (!line.parser.isSet(line.validDays))
        return true;
    bool isNumber = false;
    *days = line.parser.value(line.validDays).toInt(&isNumber);
    return isNumber && *days > 0 && *days <= LongestValidity;
}

// Only the public line is ever printed: the secret stays in its file.
int makeKey(const QString &path)
{
    QString problem;
    // load() runs only when generate() has succeeded, so the public key printed below comes from
    // the file just made, and a file that cannot be read back is noticed now. Whichever step fails
    // leaves its reason in problem.
    const std::optional<SecretKey> key =
        SecretKey::generate(path, &problem) ? SecretKey::load(path, &problem) : std::nullopt;
    if (!key) {
        printError(problem);
        return PublishFailed;
    }
    // The line goes to stdout while errors go to stderr, so it can be redirected on its own.
    printTo(stdout, key->publicKey().line() + QLatin1Char('\n'));
    return Published;
}

// The first line of a .pub file, as --new-key writes it.
bool readNextKey(const QString &path, QString *line)
{
    QFile file(path);
    // The limit of 1024 bytes keeps a wrong, huge file without line ends from being read whole. A
    // file that cannot be opened and a line that is no key both give an empty optional, and so the
    // same message.
    const std::optional<PublicKey> key =
        file.open(QIODevice::ReadOnly) ? PublicKey::fromLine(QString::fromLatin1(file.readLine(1024)))
                                       : std::nullopt;
    if (!key) {
        printError(QStringLiteral("%1: not a public key file of vireo-publish").arg(path));
        return false;
    }
    *line = key->line();
    return true;
}

// The keys are read before anything is published, so that a wrong one changes nothing.
bool readSigning(const CommandLine &line, PublishOptions *options)
{
    QString problem;
    options->signingKey = SecretKey::load(line.parser.value(line.sign), &problem);
    if (!options->signingKey) {
        printError(problem);
        return false;
    }
    // Without --next-key the left side is already true and readNextKey() is not called, so the
    // next key in the options stays as it was. readNextKey() prints its own error, so nothing is
    // added here.
    return !line.parser.isSet(line.nextKey) || readNextKey(line.parser.value(line.nextKey), &options->nextKey);
}

int publish(const CommandLine &line, const PublishOptions &options)
{
    Publisher publisher;
    // A signal emitted with no receiver is lost, so the connections are all made before publish()
    // is called.
    QObject::connect(&publisher, &Publisher::warning, [](const QString &text) {
        printTo(stderr, QStringLiteral("vireo-publish: warning: %1\n").arg(text));
    });
    QObject::connect(&publisher, &Publisher::twinFailed, &printError);
    // Declared outside the condition because the printer has to live until publish() returns; with
    // --quiet it is simply never connected.
    ProgressPrinter printer;
    if (!line.parser.isSet(line.quiet)) {
        QObject::connect(&publisher, &Publisher::checksumProgress, &printer,
                         &ProgressPrinter::showProgress);
        QObject::connect(&publisher, &Publisher::compressionProgress, &printer,
                         &ProgressPrinter::showCompressionProgress);
    }
    if (!publisher.publish(options)) {
        printError(publisher.errorString());
        return PublishFailed;
    }
    return Published;
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object has to exist before QCoreApplication::arguments() is called.
    ToolApplication app(argc, argv, QStringLiteral("vireo-publish"));

    CommandLine line;
    // parse() leaves the reaction to the caller, whereas process() would print the error and exit
    // with a status of its own; a wrong command line has to give 2 here.
    if (!line.parser.parse(QCoreApplication::arguments()))
        return usageError(line.parser.errorText());
    // Help and version come before the folder check, so they work without a folder. An unknown
    // option beside them is still an error, because parsing has failed by then.
    if (line.parser.isSet(line.help)) {
        printTo(stdout, line.parser.helpText() + QString::fromLatin1(Details));
        return Published;
    }
    if (line.parser.isSet(line.version)) {
        printTo(stdout, QStringLiteral("vireo-publish %1\n").arg(VERSION));
        return Published;
    }
    const QStringList folders = line.parser.positionalArguments();
    if (line.parser.isSet(line.newKey)) {
        // Making a key takes the place of publishing, so a folder or --sign beside it is refused
        // instead of being silently dropped.
        if (!folders.isEmpty() || line.parser.isSet(line.sign))
            return usageError(QStringLiteral("--new-key makes a key and publishes nothing: give no folder"));
        return makeKey(line.parser.value(line.newKey));
    }
    const bool signing = line.parser.isSet(line.sign);
    // Both options only affect a signature; without this check they would have no effect and the
    // folder would be left unsigned without a word.
    if (!signing && (line.parser.isSet(line.validDays) || line.parser.isSet(line.nextKey)))
        return usageError(QStringLiteral("--valid-days and --next-key need --sign"));
    if (folders.size() != 1)
        return usageError(QStringLiteral("give exactly one folder to publish"));
    PublishOptions options;
    options.folder = folders.first();
    // value() returns an empty string when --previous was not given, so no isSet() check is
    // needed.
    options.previousIndex = line.parser.value(line.previous);
    options.precompress = line.parser.isSet(line.precompress);
    if (!readThreads(line, &options.threads))
        return usageError(QStringLiteral("--threads needs a whole number above 0"));
    // Runs without --sign as well, but then --valid-days is known to be absent and the default
    // stands.
    if (!readValidDays(line, &options.validDays))
        return usageError(QStringLiteral("--valid-days needs a whole number from 1 to %1").arg(LongestValidity));
    // The key files are read last, when the command line has passed its checks. The reason has
    // already been printed, and the status is 1 because the command line itself was well formed.
    if (signing && !readSigning(line, &options))
        return PublishFailed;
    return publish(line, options);
}
