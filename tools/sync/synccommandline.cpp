/*
 * Turns the program's arguments into SyncOptions, or into one problem text for the caller to
 * print. QCommandLineParser splits the arguments; parse() then settles the command, next the
 * options that all commands share, and last those that depend on the command. Each step writes its
 * values to `parsed` or reports through invalid(), and the first failure ends the work. `parsed`
 * may be half filled after a failure, so it counts only when parse() returns Result::Run.
 */
#include "synccommandline.h"

#include "indexsignature.h"
#include "settingskeys.h"

#include <QUrl>

namespace {

const char Description[] = "Checks and updates a Vireo package collection from the command line.";

// Printed behind the option list that Qt makes. It is decoded as Latin-1, so characters outside
// that set would come out wrong, and its exit status list has to agree with the ExitCode
// constants.
const char Details[] = R"(
Commands:
  check    download the index files, check the installed collection and list every package
           that is not up to date, with the megabytes to download
  update   download the missing and changed files of the packages named with --package, or
           of every package that is not up to date with --all, then remove what the server's
           delete index lists
  remove   remove the package named with --package: the files the index lists for it and the
           folders they leave empty, never a file of the user's; asks first unless --yes is
           given

Without --target and --server the folder and the active server stored by the Vireo-Updater
window are used, and its other servers take over when that one fails (unless the window is set
not to use them); --mirror names the other servers instead. Files come only from servers that
serve the very index files in use. Without --key a server of the window's settings is checked
against the key stored for it there; any other server is taken unsigned, or, standing in for a
server with a key, held to that key.

Exit status: 0 done (check: everything up to date), 1 some files failed (remove: some files
stayed), 2 wrong command line,
3 server unreachable or index unusable, 10 (check) something to download.
)";


} // namespace

// An option with a value name, such as "DIR", takes a value; one without is a plain switch. Where
// an option has a short and a long name, the long one must stay last: the error messages put "--"
// before names().constLast().
SyncCommandLine::SyncCommandLine()
    : help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."))
    , version({QStringLiteral("V"), QStringLiteral("version")}, QStringLiteral("Show the version."))
    , target({QStringLiteral("t"), QStringLiteral("target")},
             QStringLiteral("The collection folder (default: the folder chosen in the window)."),
             QStringLiteral("DIR"))
    , server({QStringLiteral("s"), QStringLiteral("server")},
             QStringLiteral("Base address of the package server (default: the active server)."),
             QStringLiteral("URL"))
    , mirror(QStringLiteral("mirror"),
             QStringLiteral("Another server with the same index, asked when the one before fails and "
                            "sharing the files; may be given several times (default without "
                            "--server: the window's other servers)."),
             QStringLiteral("URL"))
    , serverNumber({QStringLiteral("n"), QStringLiteral("server-number")},
                   QStringLiteral("Use server N (1 to 4) of the window's settings."),
                   QStringLiteral("N"))
    , key(QStringLiteral("key"),
          QStringLiteral("Use the index only when it is signed by this public key (the line of "
                         "the server's .pub file)."),
          QStringLiteral("LINE"))
    , verify(QStringLiteral("verify"),
             QStringLiteral("Read every installed file for its checksum; trust no remembered one."))
    , jobs({QStringLiteral("j"), QStringLiteral("jobs")},
           QStringLiteral("update: download N files at once, %1 to %2 (default: as set in the "
                          "window, else %3).")
               .arg(SettingsKeys::DownloadsAtOnceMinimum)
               .arg(SettingsKeys::DownloadsAtOnceMaximum)
               .arg(SettingsKeys::DownloadsAtOnceDefault),
           QStringLiteral("N"))
    , limitRate(QStringLiteral("limit-rate"),
                QStringLiteral("update: download at most KBPS kilobytes (1024 bytes) per second "
                               "in all, up to %1; 0 means no limit (default: as set in the window, "
                               "else none).")
                    .arg(SettingsKeys::DownloadRateLimitMaximum),
                QStringLiteral("KBPS"))
    , package({QStringLiteral("p"), QStringLiteral("package")},
              QStringLiteral("update: update the package NAME; may be given several times. "
                             "remove: the package to remove."),
              QStringLiteral("NAME"))
    , all({QStringLiteral("a"), QStringLiteral("all")},
          QStringLiteral("update: update every package that is not up to date."))
    , yes({QStringLiteral("y"), QStringLiteral("yes")},
          QStringLiteral("remove: remove without asking first; needed where no terminal can answer."))
    , quiet({QStringLiteral("q"), QStringLiteral("quiet")},
            QStringLiteral("Print nothing but errors and failed files."))
    , json(QStringLiteral("json"),
           QStringLiteral("Print one JSON object per event and line, for scripts."))
{
    parser.setApplicationDescription(QString::fromLatin1(Description));
    // A single dash before several letters starts a long name: "-all" means "--all". Short
    // switches can therefore not be bundled; "-qy" is looked up as an option called "qy".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({help, version, target, server, mirror, serverNumber, key, verify, jobs, limitRate,
                       package, all, yes, quiet, json});
    // This only feeds the help text. The parser does not check positional arguments itself, so
    // readCommand() has to.
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("check, update or remove."),
                                 QStringLiteral("check|update|remove"));
}

QString SyncCommandLine::usageLine()
{
    return QStringLiteral("Usage: vireo-sync check|update [--target DIR] [--server URL | "
                          "--server-number N] [--mirror URL]... [--key LINE] [--verify] [--jobs N] [--limit-rate KBPS] "
                          "[--package NAME]... [--all] [--quiet] [--json]\n"
                          "       vireo-sync remove --package NAME [--yes] [--target DIR] [--server URL | "
                          "--server-number N] [--mirror URL]... [--key LINE] [--verify] [--quiet] [--json]");
}

QString SyncCommandLine::helpText() const
{
    return parser.helpText() + QString::fromLatin1(Details);
}

// Starts from fresh options, so nothing of an earlier call survives. The parser's own errors come
// first, which means that --help beside an unknown option is still reported as invalid. Help and
// version are answered before the command is read, since they need none.
SyncCommandLine::Result SyncCommandLine::parse(const QStringList &arguments)
{
    parsed = SyncOptions();
    problemText.clear();
    // Unlike process(), parse() neither prints nor exits; the caller picks the output stream and
    // the exit code.
    if (!parser.parse(arguments))
        return invalid(parser.errorText());
    if (parser.isSet(help))
        return Result::ShowHelp;
    if (parser.isSet(version))
        return Result::ShowVersion;
    const Result command = readCommand();
    if (command != Result::Run)
        return command;
    parsed.target = parser.value(target);
    parsed.verify = parser.isSet(verify);
    parsed.quiet = parser.isSet(quiet);
    parsed.json = parser.isSet(json);
    if (parsed.quiet && parsed.json)
        return invalid(QStringLiteral("--quiet and --json exclude each other"));
    // An empty target later stands for the folder stored by the window. A script passing --target
    // with an empty variable would otherwise work on that folder unasked.
    if (parser.isSet(target) && parsed.target.isEmpty())
        return invalid(QStringLiteral("--target needs a folder"));
    // Stops at the first step that fails, so a later one cannot overwrite its problem text.
    if (!readServer() || !readMirrors() || !readKey())
        return Result::Invalid;
    bool optionsFit = false;
    switch (parsed.command) {
    case SyncOptions::Command::Check:
        // Two calls, because the message names the command that the refused option belongs to.
        optionsFit = refuseOptions({&jobs, &limitRate, &package, &all}, QStringLiteral("update"), QStringLiteral("check"))
                     && refuseOptions({&yes}, QStringLiteral("remove"), QStringLiteral("check"));
        break;
    case SyncOptions::Command::Update:
        optionsFit = refuseOptions({&yes}, QStringLiteral("remove"), QStringLiteral("update")) && readUpdateOptions();
        break;
    case SyncOptions::Command::Remove:
        optionsFit = readRemoveOptions();
        break;
    }
    return optionsFit ? Result::Run : Result::Invalid;
}

// Returns Result::Invalid so that a caller can report and leave in one statement. The helpers that
// return bool ignore that value and return false themselves.
SyncCommandLine::Result SyncCommandLine::invalid(const QString &problem)
{
    problemText = problem;
    return Result::Invalid;
}

SyncCommandLine::Result SyncCommandLine::readCommand()
{
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return invalid(QStringLiteral("no command given"));
    // Package names go with --package, so "update foo" ends here instead of ignoring "foo".
    if (positional.size() > 1)
        return invalid(QStringLiteral("unexpected argument \"%1\"").arg(positional.at(1)));
    const QString command = positional.first();
    if (command == QLatin1String("check"))
        parsed.command = SyncOptions::Command::Check;
    else if (command == QLatin1String("update"))
        parsed.command = SyncOptions::Command::Update;
    else if (command == QLatin1String("remove"))
        parsed.command = SyncOptions::Command::Remove;
    else
        return invalid(QStringLiteral("unknown command \"%1\"").arg(command));
    return Result::Run;
}

// Leaves both the address and the number untouched when neither option is given; the caller then
// takes the active server of the settings. A number is only range-checked here and turned into an
// address later.
bool SyncCommandLine::readServer()
{
    if (parser.isSet(server) && parser.isSet(serverNumber)) {
        invalid(QStringLiteral("--server and --server-number exclude each other"));
        return false;
    }
    if (parser.isSet(serverNumber))
        return readNumber(serverNumber, 1, 4, &parsed.serverNumber);
    if (!parser.isSet(server))
        return true;
    parsed.server = baseAddress(server, parser.value(server));
    return !parsed.server.isEmpty();
}

bool SyncCommandLine::readMirrors()
{
    // The addresses keep the order of the command line. One bad address refuses the whole run
    // rather than being skipped.
    for (const QString &value : parser.values(mirror)) {
        const QString address = baseAddress(mirror, value);
        if (address.isEmpty())
            return false;
        parsed.mirrors.append(address);
    }
    return true;
}

// Returns the address ready for a file name to be appended, or an empty string after reporting the
// problem. Callers must take empty as a failure already reported. The user's spelling is kept;
// QUrl serves only to check it.
QString SyncCommandLine::baseAddress(const QCommandLineOption &option, const QString &value)
{
    const QUrl url(value, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Both texts go into one arg() call: in chained calls, a "%20" in the address could be
        // taken for a place marker.
        invalid(QStringLiteral("--%1 needs an http:// or https:// address, not \"%2\"")
                    .arg(option.names().constLast(), value));
        return QString();
    }
    // Every download address is the base address with a relative path glued on.
    QString address = value;
    if (!address.endsWith(QLatin1Char('/')))
        address.append(QLatin1Char('/'));
    return address;
}

bool SyncCommandLine::readKey()
{
    if (!parser.isSet(key))
        return true;
    const QString line = parser.value(key).trimmed();
    // Parsed only to refuse a malformed key early; what is passed on is the trimmed text.
    if (!PublicKey::fromLine(line)) {
        invalid(QStringLiteral("--key needs a public key line as vireo-publish writes it, not \"%1\"")
                    .arg(line));
        return false;
    }
    parsed.publicKey = line;
    return true;
}

bool SyncCommandLine::readUpdateOptions()
{
    if (parser.isSet(jobs)
        && !readNumber(jobs, SettingsKeys::DownloadsAtOnceMinimum,
                       SettingsKeys::DownloadsAtOnceMaximum, &parsed.jobs))
        return false;
    // The lowest value is 0 because 0 is a valid choice here, meaning no limit.
    if (parser.isSet(limitRate)
        && !readNumber(limitRate, 0, SettingsKeys::DownloadRateLimitMaximum, &parsed.limitRateKBps))
        return false;
    parsed.packages = parser.values(package);
    parsed.all = parser.isSet(all);
    // Must come before the next test, where a list holding one empty name would count as a package
    // given.
    if (parsed.packages.contains(QString())) {
        invalid(QStringLiteral("--package needs a package name"));
        return false;
    }
    // Exactly one of the two must be given. With --all and a package both sides are true, with
    // neither both are false, and either way they are equal and the run is refused.
    if (parsed.all == !parsed.packages.isEmpty()) {
        invalid(parsed.all ? QStringLiteral("--all and --package exclude each other")
                           : QStringLiteral("update needs --all or at least one --package"));
        return false;
    }
    return true;
}

// Unlike update, remove takes a single package and has no --all. A missing --yes is no error here;
// whether a terminal can answer is for the caller to find out.
bool SyncCommandLine::readRemoveOptions()
{
    if (!refuseOptions({&jobs, &limitRate, &all}, QStringLiteral("update"), QStringLiteral("remove")))
        return false;
    parsed.packages = parser.values(package);
    parsed.yes = parser.isSet(yes);
    // Testing the size first keeps first() off an empty list. Naming the same package twice also
    // counts as two.
    if (parsed.packages.size() != 1 || parsed.packages.first().isEmpty()) {
        invalid(QStringLiteral("remove needs exactly one --package NAME"));
        return false;
    }
    return true;
}

// Fails on the first option of the list that was given: "check --jobs 4" reports "--jobs belongs
// to update, not to check". An option that does not fit is refused rather than ignored, so the
// user learns that it would have no effect.
bool SyncCommandLine::refuseOptions(std::initializer_list<const QCommandLineOption *> options,
                                    const QString &owner, const QString &command)
{
    for (const QCommandLineOption *option : options) {
        if (parser.isSet(*option)) {
            invalid(QStringLiteral("--%1 belongs to %2, not to %3").arg(option->names().constLast(), owner, command));
            return false;
        }
    }
    return true;
}

// Reads a number within both limits, themselves allowed, and writes to `value` only on success, so
// a refused text leaves the default in place. An option given several times counts with its last
// value.
bool SyncCommandLine::readNumber(const QCommandLineOption &option, int lowest, int highest,
                                         int *value)
{
    bool isNumber = false;
    const QString text = parser.value(option);
    // Read as 64 bits and compared before the cast to int: 4294967297 is refused as too high
    // instead of wrapping round to 1. Text that is empty, fractional or too long even for 64 bits
    // clears isNumber.
    const qlonglong number = text.toLongLong(&isNumber);
    if (!isNumber || number < lowest || number > highest) {
        // The user's text is filled in last, so that a "%1" inside it is not replaced by a later
        // arg().
        invalid(QStringLiteral("--%1 needs a whole number from %2 to %3, not \"%4\"")
                    .arg(option.names().constLast())
                    .arg(lowest)
                    .arg(highest)
                    .arg(text));
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}
