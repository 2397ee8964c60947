// setupactions-run ACTION [TEXT] [--prop NAME=VALUE]... [--component PRODUCT COMPONENT PATH]...
//                  [--root DIR]
// Runs one installer action of SetupActions over an installer session of our own, for a
// package's maintainer scripts: the session starts with the given properties and components,
// and every path the action forms lies below DIR (default "/"). QVScheduleTaskTest takes its
// parameter text as TEXT instead of a session.
//
// Prints the session's log lines as they stand, then "property: NAME=VALUE" (or
// "property: NAME removed") for each property the action changed, "target: FOLDER=PATH" for each
// target path it set, then "skipped: ..." or "note: ..." for each error line the action logged
// while answering success (an action that must not stop the installer), and "result: N". Exits
// with the action's result (123 for a result above 122); 124 for a wrong command line, 125 when
// the library cannot be loaded, 126 when it has no such action (and lists the actions).
#include "platform/msi/MsiQuery.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// These codes lie above 123, so a calling script can tell a failure of this program from an
// action's own result.
constexpr int kUsage = 124;
constexpr int kNoLibrary = 125;
constexpr int kNoAction = 126;

const char* const kUsageText = "usage: setupactions-run ACTION [TEXT] [--prop NAME=VALUE]... "
                                "[--component PRODUCT COMPONENT PATH]... [--root DIR]\n";

// What one run of an action left: its log lines, the properties the command line gave, its result.
struct RunRecord {
    // Filled by Print while the session reports, in log order, which Explanation::Before relies
    // on. It stays empty for QVScheduleTaskTest, whose lines go to standard error.
    std::vector<std::string> lines;
    std::map<std::string, std::string> given;
    UINT result = 0;
};

// The lines that say why an action answered success although it logged an error: "skipped: ..."
// where it left its work undone, "note: ..." where it answered by its default.
class Explanation {
public:
    // Keeps a reference, so the record must outlive this object and be complete before the first
    // Take.
    explicit Explanation(const RunRecord& run) : m_run(run) {}

    // The first log line starting with prefix not yet explained, or -1; marks it explained.
    int Take(const std::string& prefix)
    {
        // Each line is handed out once, so repeated calls with one prefix go through its matches
        // in order. Prefixes of numbered errors end in a comma where one number is meant:
        // "SendToFolder:5" would match both 50 and 56.
        for (size_t i = 0; i < m_run.lines.size(); ++i)
            if (!m_explained.count(i) && m_run.lines[i].compare(0, prefix.size(), prefix) == 0) {
                m_explained.insert(i);
                return int(i);
            }
        return -1;
    }
    const std::string& Line(int index) const { return m_run.lines[size_t(index)]; }
    // The text after prefix of the last line before index that starts with it.
    std::string Before(int index, const std::string& prefix) const
    {
        // Searches backwards to find the nearest context: for a "SendToFolder:106" error, the
        // closest "Creating file " line above it names the file concerned.
        for (int i = index - 1; i >= 0; --i)
            if (Line(i).compare(0, prefix.size(), prefix) == 0)
                return Line(i).substr(prefix.size());
        return std::string();
    }
    // The code at the end of an error line "QV_ERROR: source:line, code".
    static std::string Code(const std::string& line)
    {
        // "QV_ERROR: SendToFolder:56, 3" gives "3". The last comma is used, so one earlier in the
        // line does no harm.
        size_t comma = line.rfind(", ");
        return comma == std::string::npos ? std::string() : line.substr(comma + 2);
    }
    // The count of "Incorrect number of parameters, ... N extracted."
    static std::string Extracted(const std::string& line)
    {
        // For "..., 1 or 2 expected, 3 extracted." end is the space before "extracted", start the
        // space before "3", and the text between them is "3". Without the expected wording the
        // answer is "?".
        size_t end = line.rfind(" extracted.");
        size_t start = line.rfind(' ', end == std::string::npos ? end : end - 1);
        return end == std::string::npos || start == std::string::npos ? "?" : line.substr(start + 1, end - start - 1);
    }
    const std::string* Given(const char* name) const
    {
        auto found = m_run.given.find(name);
        return found == m_run.given.end() ? nullptr : &found->second;
    }
    bool Succeeded() const { return m_run.result == 0; }

    void Skipped(const std::string& why) { m_out.push_back("skipped: " + why); }
    void Note(const std::string& why) { m_out.push_back("note: " + why); }

    // A property read through the installer's small first buffer logs its emptiness as an error.
    void EmptyProperty(const char* name)
    {
        // GetProperty logs an empty value under number 65 with code 0, which is no failure. One
        // line is taken per call, and the given properties tell an empty value from one that was
        // not set.
        if (!name || Take("QV_ERROR: DebugCA:65, 0") < 0)
            return;
        const std::string* value = Given(name);
        Note(std::string("the property ") + name + (value ? " is empty" : " is not set") +
             "; the action reads it as empty (the line \"QV_ERROR: DebugCA:65, 0\")");
    }

    // Every error line no rule explained, when the action still answered success.
    std::vector<std::string> Finish()
    {
        // Runs after the action's own rules and turns the errors they left into notes. When the
        // action failed, its result already shows that, so nothing is added.
        if (Succeeded())
            for (size_t i = 0; i < m_run.lines.size(); ++i)
                if (!m_explained.count(i) && (m_run.lines[i].rfind("QV_ERROR:", 0) == 0 ||
                                              m_run.lines[i].rfind("ERROR:", 0) == 0)) {
                    Note("the action logged \"" + m_run.lines[i] +
                         "\" and answers success: it never stops the installer on it");
                    m_explained.insert(i);
                }
        return m_out;
    }

private:
    // The record is only read; the set holds the indexes of lines already explained, and the list
    // keeps the messages in the order they are printed.
    const RunRecord& m_run;
    std::set<size_t> m_explained;
    std::vector<std::string> m_out;
};

void ExplainLicenseGate(Explanation& e)
{
    // All four lines are taken before any is judged, so none of them comes back as a general note
    // from Finish. The missing title is mentioned only together with the missing dialog or
    // control.
    int title = e.Take("QV_ERROR: Installer property 'EulaDialogTitle' not found.");
    int dialog = e.Take("QV_ERROR: Failed to find EULA dialog window.");
    int control = e.Take("QV_ERROR: Failed to find EULA rich edit control.");
    int lines = e.Take("QV_ERROR: Installer property 'NumVisibleEulaLines' not found.");
    if (dialog >= 0 || control >= 0)
        e.Note(std::string(title >= 0 ? "EulaDialogTitle is not set and " : "") +
               "no licence dialog is shown here, so the gate opens without it (LicenseViewed=1)");
    if (lines >= 0)
        e.Note("NumVisibleEulaLines is not set: the gate takes 99 visible lines");
}

void ExplainFolderRights(Explanation& e)
{
    e.EmptyProperty("CustomActionData");
    int count = e.Take("QV_ERROR: Incorrect number of parameters, 1 or 2 expected,");
    // Without Succeeded the message could claim that the installer goes on after an action that
    // failed.
    if (count >= 0 && e.Succeeded())
        e.Skipped("no folder's rights were changed: CustomActionData must be FOLDER or FOLDER?GROUP, and " +
                  Explanation::Extracted(e.Line(count)) + " parts were given");
}

void ExplainKeyRights(Explanation& e)
{
    const std::string* path = e.Given("CustomActionData");
    // An empty or missing path names HKEY_LOCAL_MACHINE itself, without a trailing backslash.
    std::string key = "HKEY_LOCAL_MACHINE" + (path && !path->empty() ? "\\" + *path : std::string());
    if (int open = e.Take("QV_ERROR: RegGrantAccessToAllUsers:17,"); open >= 0 && e.Succeeded())
        e.Skipped("the key " + key + " cannot be opened (error " + Explanation::Code(e.Line(open)) +
                  "): nothing was changed, and the installer goes on");
    if (e.Take("QV_ERROR: RegGrantAccessToAllUsers:54,") >= 0 && e.Succeeded())
        e.Skipped("rights per registry key are not supported by the registry store here: " + key +
                  " is unchanged, and the installer goes on");
}

void ExplainBrowserStatus(Explanation& e)
{
    const char* const counted = "; it counts as running (SQLBrowserRunning=1)";
    // The four numbers belong to the branches of GetSQLBrowserStatus that log an error. One run
    // takes a single branch, so at most one of these notes appears.
    if (int at = e.Take("QV_ERROR: SQLBrowserStatus:55,"); at >= 0) {
        e.Take("Failed to open service control manager.");
        e.Note(std::string("the browser service's state is unknown: systemd is not running here") + counted);
    }
    if (int at = e.Take("QV_ERROR: SQLBrowserStatus:47,"); at >= 0) {
        e.Take("Failed to open SQL browser service.");
        e.Note(std::string("the browser service's state is unknown: no unit is set for it (the setting "
                           "SQLBrowserUnit of HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Talmer Admin\\Setup)") +
               counted);
    }
    if (int at = e.Take("QV_ERROR: SQLBrowserStatus:39,"); at >= 0) {
        e.Take("Failed to query status of SQL browser service.");
        e.Note("the browser service's state is unknown: systemctl did not tell it (error " +
               Explanation::Code(e.Line(at)) + ")" + counted);
    }
    // Here the number after the comma is the service state and not an error code: a stopped
    // service shows as state 1.
    if (int at = e.Take("QV_ERROR: SQLBrowserStatus:28,"); at >= 0)
        e.Note("the browser service is not running (state " + Explanation::Code(e.Line(at)) +
               "): SQLBrowserRunning is removed");
}

void ExplainFileAssociation(Explanation& e)
{
    e.EmptyProperty("CustomActionData");
    if (int count = e.Take("QV_ERROR: Incorrect number of parameters, 4 expected,"); count >= 0)
        e.Skipped("nothing was registered: CustomActionData must be EXTENSION?PROGID?SETDEFAULT?INSTALL, and " +
                  Explanation::Extracted(e.Line(count)) + " parts were given");
    // Number 162 must be taken before the loop below, whose prefix matches every FileAssociation
    // number and would report it as a failed registration.
    if (int none = e.Take("QV_ERROR: FileAssociation:162,"); none >= 0)
        e.Skipped("nothing to unregister: the extension has no OpenWithProgids key in HKEY_CLASSES_ROOT");
    for (int at; (at = e.Take("QV_ERROR: FileAssociation:")) >= 0;)
        e.Skipped("the association is not wholly registered: a key or value of HKEY_CLASSES_ROOT could not be "
                  "written (" + e.Line(at).substr(10) + ")");
}

void ExplainSendTo(Explanation& e)
{
    e.EmptyProperty("Installed");
    if (int at = e.Take("QV_ERROR: SendToFolder:79,"); at >= 0)
        e.Note("the user's profile folder is unknown");
    std::set<std::string> told;
    // InstallSendTo walks the profiles once for each of its three files, so an unreadable profiles
    // folder logs the same error three times; the set lets the sentence through once.
    auto once = [&](const std::string& why) {
        if (told.insert(why).second)
            e.Skipped(why);
    };
    for (int at; (at = e.Take("QV_ERROR: SendToFolder:56,")) >= 0;)
        once("no Send To file was made or removed: the profiles folder " + e.Before(at, "Profile root path = ") +
             " cannot be read (error " + Explanation::Code(e.Line(at)) + ")");
    for (int at; (at = e.Take("QV_ERROR: SendToFolder:50,")) >= 0;)
        once("the listing of the profiles folder " + e.Before(at, "Profile root path = ") + " broke off (error " +
             Explanation::Code(e.Line(at)) + ")");
    // HandleFolder logs the file's path just before it can fail, so Before finds the path that
    // belongs to this error. A different file or code gives a different sentence and is told
    // separately.
    for (int at; (at = e.Take("QV_ERROR: SendToFolder:106,")) >= 0;)
        once(e.Before(at, "Creating file ") + " was not made (error " + Explanation::Code(e.Line(at)) + ")");
    for (int at; (at = e.Take("QV_ERROR: SendToFolder:124,")) >= 0;)
        once(e.Before(at, "Removing file ") + " was not removed (error " + Explanation::Code(e.Line(at)) + ")");
}

// Both backup entries use this rule. The text entry records no lines, so for it nothing is ever
// taken.
void ExplainBackupTask(Explanation& e) { e.EmptyProperty("BackupParams"); }

void ExplainHostGroup(Explanation& e)
{
    if (e.Take("TVR Custom Action Failure - Failed to acquire hostname") >= 0)
        e.Note("the host name is unknown: VxnSqlGroup is empty");
}

void ExplainMigration(Explanation& e)
{
    if (int at = e.Take("QV_ERROR: MigrateGlobalSettings:65,"); at >= 0)
        e.Skipped("nothing was migrated: the earlier installation's script file has no usable path");
    if (int at = e.Take("QV_ERROR: MigrateGlobalSettings:55,"); at >= 0)
        e.Skipped("nothing was migrated: CustomActionData, the destination, cannot be read (error " +
                  Explanation::Code(e.Line(at)) + ")");
    // The prefix starts at "ERROR:", so lines beginning with "QV_ERROR:" do not match. The 7
    // characters of "ERROR: " are cut off in the message.
    if (int at = e.Take("ERROR: Failed to copy files from "); at >= 0)
        e.Skipped("the scripts were not wholly copied (" + e.Line(at).substr(7) + ")");
}

// One row of the action table: the exported name, the help text and the rule that explains its
// log. The rule may be null, and then Finish alone reports the errors.
struct Action {
    const char* name;
    const char* what;
    void (*explain)(Explanation&);
};

// The names must equal the exported functions letter for letter, as each serves both the command
// line and dlsym. A new action needs a row here before it can be run.
const Action kActions[] = {
    {"CheckLicenseViewed", "opens the licence gate (LicenseViewed)", ExplainLicenseGate},
    {"DirGrantAccessToAllUsers", "all local users' rights on a folder (CustomActionData=FOLDER[?GROUP])",
     ExplainFolderRights},
    {"RegGrantAccessToAllUsers", "all local users' rights on a key (CustomActionData=KEY)", ExplainKeyRights},
    {"GetVXNSecurityGroup", "the SQL group's name (VxnSqlGroup)", ExplainHostGroup},
    {"GetSQLBrowserStatus", "whether the browser service runs (SQLBrowserRunning)", ExplainBrowserStatus},
    {"InstallFileAssociation", "a file association (CustomActionData=EXTENSION?PROGID?SETDEFAULT?INSTALL)",
     ExplainFileAssociation},
    {"InstallSendTo", "the Send To files of every profile (removed when Installed is set)", ExplainSendTo},
    {"QVScheduleTask", "the daily backup task (BackupParams)", ExplainBackupTask},
    {"QVScheduleTaskTest", "the backup task from its parameter text TEXT", ExplainBackupTask},
    {"GetNoiseWordsPath", "the noise words' folder (NOISE_WORDS) from CASE_ROOT", nullptr},
    {"MigrateGlobalSettings", "an earlier installation's scripts into CustomActionData", ExplainMigration},
};

const Action* FindAction(const std::string& name)
{
    for (const Action& action : kActions)
        if (name == action.name)
            return &action;
    return nullptr;
}

void ListActions(FILE* to)
{
    std::fputs("actions:\n", to);
    // The width of 26 leaves room after the longest names, which have 24 characters, so the
    // descriptions line up.
    for (const Action& action : kActions)
        std::fprintf(to, "  %-26s %s\n", action.name, action.what);
}

int Usage(const char* why)
{
    std::fprintf(stderr, "setupactions-run: %s\n%s", why, kUsageText);
    return kUsage;
}

// The library beside this program (the build), in the installation's library folder beside its
// bin/, else the one the loader finds.
void* LoadActions()
{
    // readlink adds no terminator, so the string is built from the returned length. For
    // "/usr/bin/setupactions-run" the folder is "/usr/bin/", and the library is tried there first
    // and then in the library folder one level up.
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        std::string folder(self, size_t(length));
        folder = folder.substr(0, folder.rfind('/') + 1);
        for (const std::string& path : {folder + "libSetupActions.so",
                                        folder + "../" SETUPACTIONS_LIBDIR "/libSetupActions.so"})
            if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
                return library;
    }
    // A failed try only leads to the next one, so the dlerror text that main prints tells of this
    // last attempt.
    return dlopen("libSetupActions.so", RTLD_NOW | RTLD_LOCAL);
}

// The symbol carries no type, so the caller must name the exact signature; a wrong one would
// compile and fail only when called. A missing symbol gives null.
template <typename Fn>
Fn Find(void* library, const char* name)
{
    return reinterpret_cast<Fn>(dlsym(library, name));
}

// Called back by the session's report for each entry. For the kind "log" the text is in name, and
// the line is also recorded for the explanations. A property with a null value was removed, which
// is kept apart from one set to an empty text. The context must be the RunRecord handed to report.
void Print(void* context, LPCSTR kind, LPCSTR name, LPCSTR value)
{
    if (std::strcmp(kind, "log") == 0) {
        std::printf("%s\n", name);
        static_cast<RunRecord*>(context)->lines.emplace_back(name);
    } else if (std::strcmp(kind, "property") == 0 && value) {
        std::printf("property: %s=%s\n", name, value);
    } else if (std::strcmp(kind, "property") == 0) {
        std::printf("property: %s removed\n", name);
    } else {
        std::printf("%s: %s=%s\n", kind, name, value ? value : "");
    }
}

// Unloads the library when main returns. The function pointers and the session are valid only
// while this object lives, and dlclose is not called when loading failed.
struct Library {
    void* handle = nullptr;
    ~Library()
    {
        if (handle)
            dlclose(handle);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsageText, stdout);
        ListActions(stdout);
        return 0;
    }
    // An option in first place means the action was left out.
    if (argc < 2 || argv[1][0] == '-')
        return Usage("no action named");
    std::string name = argv[1];
    const Action* action = FindAction(name);
    if (!action) {
        std::fprintf(stderr, "setupactions-run: no action %s\n", name.c_str());
        ListActions(stderr);
        return kNoAction;
    }
    // This entry takes a text instead of a session handle, so both the arguments and the call
    // below differ for it.
    bool textEntry = name == "QVScheduleTaskTest";
    std::string text;
    std::string root = "/";
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<std::tuple<std::string, std::string, std::string>> components;
    int i = 2;
    if (textEntry) {
        if (argc < 3)
            return Usage("QVScheduleTaskTest takes its parameter text");
        // Taken as it stands, even if it begins with a dash, so the options start one place later.
        text = argv[2];
        i = 3;
    }
    for (; i < argc; ++i) {
        std::string option = argv[i];
        // Each option first checks that its values are there. A "--prop" at the very end therefore
        // falls through to the last branch and is reported as incomplete.
        if (option == "--prop" && i + 1 < argc) {
            std::string assignment = argv[++i];
            size_t equals = assignment.find('=');
            // Split at the first "=": "A=B=C" sets A to "B=C", and "A=" gives A an empty value. A
            // text without a name is refused.
            if (equals == std::string::npos || equals == 0)
                return Usage("--prop takes NAME=VALUE");
            properties.emplace_back(assignment.substr(0, equals), assignment.substr(equals + 1));
        } else if (option == "--component" && i + 3 < argc) {
            components.emplace_back(argv[i + 1], argv[i + 2], argv[i + 3]);
            // Steps over the product, component and path; the loop's own step then moves to the
            // next option.
            i += 3;
        } else if (option == "--root" && i + 1 < argc) {
            root = argv[++i];
            struct stat st {};
            // Checked before the library is loaded, so a wrong folder counts as a usage error with
            // exit code 124.
            if (root.empty() || root.front() != '/' || stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                return Usage("--root takes an existing absolute folder");
        } else {
            return Usage(("unknown or incomplete option " + option).c_str());
        }
    }

    Library library{LoadActions()};
    if (!library.handle) {
        std::fprintf(stderr, "setupactions-run: cannot load libSetupActions.so: %s\n", dlerror());
        return kNoLibrary;
    }
    // The session functions come from the same loaded library as the action, so the handle opened
    // here is one that the action's own installer calls know.
    auto openSession = Find<MSIHANDLE (*)(LPCSTR)>(library.handle, "MsiStandInOpenSession");
    auto setInitial = Find<UINT (*)(MSIHANDLE, LPCSTR, LPCSTR)>(library.handle, "MsiStandInSetInitialProperty");
    auto addComponent = Find<UINT (*)(LPCSTR, LPCSTR, LPCSTR)>(library.handle, "MsiStandInAddComponent");
    auto report = Find<UINT (*)(MSIHANDLE, MsiStandInReportFn, void*)>(library.handle, "MsiStandInReport");
    auto closeHandle = Find<UINT (*)(MSIHANDLE)>(library.handle, "MsiCloseHandle");
    if (!openSession || !setInitial || !addComponent || !report || !closeHandle) {
        std::fprintf(stderr, "setupactions-run: libSetupActions.so holds no installer session\n");
        return kNoLibrary;
    }
    // A name can be in the table and still be absent from the library that was found, hence a
    // second check with the same exit code as an unknown action.
    void* entry = dlsym(library.handle, action->name);
    if (!entry) {
        std::fprintf(stderr, "setupactions-run: libSetupActions.so holds no action %s\n", action->name);
        return kNoAction;
    }

    RunRecord run;
    // For a property given twice the later value is kept, in line with the session, where the
    // values are set in the same order.
    for (const auto& [property, value] : properties)
        run.given[property] = value;
    if (textEntry) {
        run.result = reinterpret_cast<UINT (*)(LPCSTR)>(entry)(text.c_str());
    } else {
        MSIHANDLE session = openSession(root.c_str());
        if (!session)
            return Usage("--root takes an existing absolute folder");
        // Properties and components must be in place before the entry runs, since the action reads
        // them during its call.
        for (const auto& [property, value] : properties)
            setInitial(session, property.c_str(), value.c_str());
        for (const auto& [product, component, path] : components)
            addComponent(product.c_str(), component.c_str(), path.c_str());
        run.result = reinterpret_cast<UINT (*)(MSIHANDLE)>(entry)(session);
        // Must come after the action and before the session is closed: it prints what happened and
        // fills the lines that the explanations below work on.
        report(session, &Print, &run);
        closeHandle(session);
    }
    // Created only now because the lines and the result must be final. The action's rule runs
    // first, and Finish then notes what it left over.
    Explanation explanation(run);
    if (action->explain)
        action->explain(explanation);
    for (const std::string& line : explanation.Finish())
        std::printf("%s\n", line.c_str());
    std::printf("result: %u\n", run.result);
    std::fflush(stdout);
    // An exit status keeps only 8 bits, so a result of 1603 would arrive as 67. It exits with 123
    // instead, and the line printed above carries the full number.
    return run.result > 122 ? 123 : int(run.result);
}
