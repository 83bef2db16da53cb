/*
 * Holds everything quillary prints for people: a CommandHelp for each command, the head and tail
 * of the overview, usage problems, failures, and the state lines of the browsers command. Fixed
 * texts are constexpr string_views. Texts that insert a name or path are functions defined in
 * texts.cpp. A command's synopsis is also the grammar its arguments are checked against, so
 * changing a synopsis changes what the command accepts, not just its help.
 */
#pragma once

#include <string>
#include <string_view>

// What `quillary` says to people: its help, its usage errors and its own failures.
namespace cli::text {

// A command's usage line is "usage: quillary NAME SYNOPSIS"; the synopsis is also the grammar its
// arguments are checked against (see command_line.h).
struct CommandHelp {
    // The word typed after "quillary", printed after usagePrefix in the usage line.
    std::string_view name;
    // Uppercase words are arguments, square brackets mark optional parts, a|b gives alternatives
    // and "..." a repetition, as the synopses below use them. It is empty for a command that takes
    // no arguments.
    std::string_view synopsis;
    std::string_view summary;  // a line of the overview; capitalised, the first line of --help
    std::string_view details;  // more for --help; may be empty
};

// The item ids that list --json prints are the ones orderCommand takes.
inline constexpr CommandHelp listCommand{
    "list", "[--json]", "the folders with their id, category, name, path, sort order and items",
    "--json writes them as a JSON array for scripts; item ids are those that order expects."};
// An empty category, "", means the top level, the same rule setCategoryCommand states.
inline constexpr CommandHelp addCommand{
    "add", "PATH [--category CATEGORY]", "links the folder at PATH and prints its id",
    "CATEGORY is written as levels joined by slashes, \"Work / Prompts\"; \"\" is the top level."};
inline constexpr CommandHelp reconnectCommand{"reconnect", "FOLDER-ID PATH", "points a folder at a new location", ""};
inline constexpr CommandHelp removeCommand{"remove", "FOLDER-ID", "unlinks a folder; its files stay where they are",
                                           ""};
inline constexpr CommandHelp setCategoryCommand{"set-category", "FOLDER-ID CATEGORY",
                                                "sets a folder's category, such as \"Work / Prompts\"",
                                                "\"\" moves the folder to the top level."};
// Every folder id must be named exactly once, so a partial or repeated list is refused.
inline constexpr CommandHelp reorderCommand{"reorder", "FOLDER-ID...", "puts the folders in this order",
                                            "Every folder id must be given, each once."};
// Warnings for single folders leave the status at 0, and only a library that cannot be updated
// fails.
inline constexpr CommandHelp refreshCommand{
    "refresh", "", "rescans every folder and prints a warning for each one that failed",
    "Warnings are not failures: the status is 0 when the library could be updated."};
inline constexpr CommandHelp sortCommand{"sort", "FOLDER-ID ascending|descending", "orders a folder's files by name",
                                         ""};
// Item ids are "linked:" plus the file name. Files left out keep their place after the named ones.
inline constexpr CommandHelp orderCommand{
    "order", "FOLDER-ID ITEM-ID...", "gives a folder's files a custom order",
    "An item id is \"linked:\" followed by the file name, as list --json shows; files not named keep their "
    "place after the named ones."};
// With --previous, NAME and OLD-NAME may be equal, which saves in place without renaming.
inline constexpr CommandHelp saveCommand{
    "save", "FOLDER-ID NAME [--previous OLD-NAME]", "writes standard input to a Markdown file",
    "Without --previous, NAME must be a new file. With --previous OLD-NAME the file OLD-NAME is saved, and "
    "renamed to NAME when the two differ."};
inline constexpr CommandHelp trashCommand{"trash", "FOLDER-ID NAME", "moves a Markdown file of a folder to the Trash",
                                          ""};
inline constexpr CommandHelp categoriesCommand{"categories", "", "the categories in use, one a line", ""};
inline constexpr CommandHelp migrateCommand{"migrate", "",
                                            "builds the library from the settings of older versions, once", ""};
// The details promise what search_command.cpp does: tab-separated path, folder name and excerpt;
// JSON keys in the same order; match offsets in characters; null match; and grep's exit statuses.
// The embedded newlines lay out the --help text.
inline constexpr CommandHelp searchCommand{
    "search", "QUERY [--json] [--folder NAME]", "the Markdown files holding every word of QUERY, with an excerpt",
    "The files are read as they are on disk now, so the app need not run. Letter case does not count (full\n"
    "Unicode case folding), and each word of QUERY may stand anywhere in a file's name or text.\n"
    "Each file found is a line: its path, its folder's name and an excerpt around the first match, separated\n"
    "by tabs. --json writes a JSON array of objects instead: path, folderID, folder, name, excerpt, and match,\n"
    "the start and length of the match in the excerpt in Unicode characters (null when only the name matched).\n"
    "--folder NAME searches only the folder with that name or id.\n"
    "A file that cannot be read or is not UTF-8 is named on standard error and skipped.\n"
    "Exit status, as grep's: 0 a file matched, 1 none did, 2 wrong usage or the library could not be read."};
// The NAME list is the only place the help names the browsers, and unknownBrowser sends users
// here.
inline constexpr CommandHelp browsersCommand{
    "browsers", "status|install|uninstall [--browser NAME] [--force]",
    "registers the native helper with the browsers, or shows or removes its registration",
    "status says for each browser whether it starts the native helper of this app, through the user's\n"
    "registration or one made for every user of the machine (as the Debian package does).\n"
    "install registers the helper of this app with every browser set up for this user, or with the browser\n"
    "NAME only, creating its folders; registering again is harmless. A registration of another program\n"
    "under the same name stays, and install fails naming its file, unless --force is given.\n"
    "uninstall removes the registrations that point into a Quillary app and leaves those of other programs.\n"
    "NAME is one of google-chrome, google-chrome-beta, google-chrome-unstable, chromium, brave, vivaldi,\n"
    "microsoft-edge, firefox."};

// Help.
inline constexpr std::string_view usagePrefix = "usage: quillary ";
// Ends with "commands:\n", so the command summaries printed after it start on a line of their own.
inline constexpr std::string_view overviewHead =
    "quillary works on the same Markdown library as the Quillary app.\n\n"
    "usage: quillary COMMAND [ARGUMENTS]\n\ncommands:\n";
// Starts with a newline, which leaves a blank line after the command list when that list ends in
// one.
inline constexpr std::string_view overviewTail =
    "\nRun \"quillary COMMAND --help\" for more about a command; \"quillary --version\" prints the version.\n"
    "Exit status: 0 done, 1 failed (the reason on standard error), 2 wrong usage; search exits as grep does.\n";

// "quillary VERSION", and the failure when the bundle's Info.json gives no version.
std::string versionLine(std::string_view version);
// An empty bundle path is reported as "the bundle".
std::string unknownVersion(std::string_view bundlePath);

// Usage errors: "quillary: PROBLEM", then the usage line.
inline constexpr std::string_view problemPrefix = "quillary: ";
// The usage line printed when no command has been identified, where no command's own synopsis
// applies.
inline constexpr std::string_view generalUsage = "usage: quillary COMMAND [ARGUMENTS] (see quillary --help)";
inline constexpr std::string_view noCommandGiven = "no command given";
// Receives a name already made printable, while the option functions below insert the option as
// given.
std::string unknownCommand(std::string_view printableName);
std::string unknownOption(std::string_view option);
std::string optionGivenTwice(std::string_view option);
std::string optionNeedsValue(std::string_view option);
std::string missingArgument(std::string_view argument);
std::string unexpectedArgument(std::string_view argument);
std::string wordExpected(std::string_view accepted, std::string_view given);

// Failures.
inline constexpr std::string_view sortOrderNotAscendingOrDescending = "The sort order must be ascending or descending.";
inline constexpr std::string_view unreadableStandardInput = "Could not read the content from standard input.";
inline constexpr std::string_view standardInputNotUtf8 =
    "The content on standard input is not valid UTF-8; nothing was saved.";
// searchLibrary returns this and queryNotUtf8 as usage errors with code 2.
inline constexpr std::string_view emptyQuery = "QUERY holds no word";
inline constexpr std::string_view queryNotUtf8 = "QUERY is not valid UTF-8";
// Returned with code 1 when --folder matches no folder by name or id.
std::string noFolderNamed(std::string_view printableName);
inline constexpr std::string_view unwritableStandardOutput = "Could not write to standard output.";

// quillary browsers: one line per browser, "NAME: STATE".
inline constexpr std::string_view browserAbsent = "not installed";
// Printed as the state of a browser that is set up for this user but whose registration does not
// start the helper.
inline constexpr std::string_view browserNotRegistered = "not registered";
std::string browserRegistered(std::string_view printableHostPath);
std::string browserRegisteredSystemWide(std::string_view printableManifestPath);
std::string browserRegisteredElsewhere(std::string_view printableHostPath);
std::string browserManifestUnreadable(std::string_view printableManifestPath, std::string_view printableProblem);
// Given as a browser's state instead of registering it, because such a browser cannot start the
// helper the normal way.
inline constexpr std::string_view sandboxedBrowser =
    "sandboxed, so it cannot start native helpers the normal way; use a copy of the browser installed from a "
    "Debian package";
std::string manifestRemoved(std::string_view printableManifestPath);
std::string manifestLeftAlone(std::string_view printableManifestPath);
// Returned by uninstall when it found no registration pointing into a Quillary app.
inline constexpr std::string_view nothingToRemove = "No registration of a Quillary app was found.";
// This line and the next follow the per-browser lines that named the failures, so they repeat no
// names.
inline constexpr std::string_view notAllRegistered = "The browsers named above could not be registered.";
inline constexpr std::string_view notAllUnregistered = "The registrations named above could not be removed.";
std::string unknownBrowser(std::string_view printableName);
// Browser folders are found under HOME, so a relative or missing HOME stops the browsers command.
inline constexpr std::string_view homeUnknown =
    "HOME is not an absolute path, so the browsers' folders cannot be found.";
// Without --browser, install needs at least one supported browser set up for this user.
inline constexpr std::string_view noBrowserFound =
    "No supported browser is set up for this user; name one with --browser NAME (see quillary browsers --help).";

}  // namespace cli::text
