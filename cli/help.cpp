/*
 * Builds the French help texts as strings: the general page of HelpText and the page of one
 * command of CommandHelpText. Command words, operands, options and descriptions come from
 * CommandSpecs() and OptionSpecs(); the table here adds summaries, notes and examples, joined to
 * them by the command's name. An option's serves mask decides where it appears: zero puts it among
 * the general options, set bits put it on the pages of those commands. Both functions append to
 * one string through the Add helpers, so the order of the calls is the order of the page.
 */
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/options.h"

namespace brelune::cli {
namespace {

// Ends its own line; HelpText starts the usage with another newline, which leaves one blank line
// between the two.
constexpr std::string_view kTitle =
    "brelune-cli : cherche deux valeurs normalisées dont la combinaison approche une valeur "
    "voulue.\n";

// What --help adds of each command, by its word: the overview's line, a note after its
// options, and its examples (a line saying what, then the command, then its output, if
// shown, indented by two more). A new command adds its row here; a test fails on a
// command without one, and on an option a command takes that its help does not name.
struct CommandHelp {
  // Compared whole with CommandSpec::name in HelpOf, so it must be spelled exactly as the command
  // word; a row that matches no command is never shown.
  std::string_view name;
  // Goes through AddEntry, so a '\n' in it would continue the text at the text column.
  std::string_view summary;   // one line in the overview
  // Printed without indent or wrapping, so its lines are broken by hand. When it is empty, the
  // blank line before it is left out too.
  std::string_view note;      // after its options; may be empty
  // AddIndented puts two spaces before each line, so output lines that already carry two end up at
  // four. There is no '\n' at the end: it would add one more line holding only the indent.
  std::string_view examples;  // lines, split by '\n'
};

// The array's size follows from its rows, so adding one needs no count. The order of the rows has
// no effect on the pages, which follow CommandSpecs(). The outputs shown are plain text that
// nothing here recomputes: a change to the columns or the rounding must be copied in by hand. The
// first divider row, for one, is 12 x 910 / (2400 + 910) = 3.299, which is 0.03 % below 3.3.
constexpr std::array kCommandHelp = {
    CommandHelp{"series", "les fichiers de série du dossier", "",
                "les séries du dossier livré :\n"
                "brelune-cli series\n"
                "celles d'un dossier à soi :\n"
                "brelune-cli --liste ~/mes-series series"},
    CommandHelp{"candidates", "les valeurs candidates d'une série", "",
                "les valeurs de E12, de 1 à 820 :\n"
                "brelune-cli candidates E12.lst\n"
                "les mêmes avec la virgule décimale :\n"
                "brelune-cli --separator , candidates E12.lst"},
    CommandHelp{"search", "les paires (A, B) dont la combinaison approche VALEUR",
                "Sans --closest ni tolérance de composant, la recherche suit la fenêtre (nombres\n"
                "de 80 bits, au plus 1000 paires dans l'ordre de la recherche) ; avec, elle est\n"
                "exacte en décimal, la plus proche d'abord.",
                "les dix paires les plus proches de 10k, deux résistances E12 en parallèle :\n"
                "brelune-cli search 10k --operation parallel --a E12.lst --b E12.lst --tolerance 5 "
                "--closest 10 --distinct\n"
                "un rapport de pont de 0.275, un seul couple par rapport :\n"
                "brelune-cli search 0.275 --operation ratio --range 1:10M --closest 3 "
                "--one-per-decade\n"
                "  Resultat  Val A  Val B  -Écart-\n"
                "  274.92m   2.4k   910    -0.03%\n"
                "  274.2m    1.8k   680    -0.29%\n"
                "  276.92m   4.7k   1.8k   +0.70%"},
    CommandHelp{"nearest", "les valeurs d'une série juste en dessous et au-dessus de VALEUR", "",
                "la valeur E24 la plus proche de 4.65k, entre 1 et 820k :\n"
                "brelune-cli nearest 4.65k --series E24.lst --units 1:k\n"
                "  Valeur  Écart\n"
                "  4.3k    -7.53%\n"
                "  4.7k    +1.08%\n"
                "la même en E96, sous les sept préfixes :\n"
                "brelune-cli nearest 4.65k --series E96.lst"},
    CommandHelp{
        "divider", "un pont diviseur : R1, R2 pour VOUT depuis --vin",
        "Des résistances E24 sont d'ordinaire à 5 %, E96 à 1 %, E192 à 0.5 % :\n"
        "--part-tolerance le dit, le fichier de série ne le dit pas.",
        "pont diviseur de 12 V à 3,3 V, E24 de 1 à 10M (un rapport par puissance de dix) :\n"
        "brelune-cli divider 3.3 --vin 12 --closest 3\n"
        "  Vout    R1    R2    Écart   R1+R2\n"
        "  3.299   2.4k  910   -0.03%  3.31k\n"
        "  3.2903  1.8k  680   -0.29%  2.48k\n"
        "  3.323   4.7k  1.8k  +0.70%  6.5k\n"
        "le même pont en résistances à 1 %, garanti à 2 % quelles que soient leurs valeurs :\n"
        "brelune-cli divider 3.3 --vin 12 --series E96 --part-tolerance 1 --tolerance 2 "
        "--guaranteed --closest 3\n"
        "  Vout    R1     R2     Écart   R1+R2   Min     Écart min  Max     Écart max\n"
        "  3.3154  13.7k  5.23k  +0.47%  18.93k  3.2676  -0.98%     3.3636  +1.93%\n"
        "  3.3162  3.09k  1.18k  +0.49%  4.27k   3.2684  -0.96%     3.3644  +1.95%\n"
        "  3.3166  4.32k  1.65k  +0.50%  5.97k   3.2688  -0.95%     3.3648  +1.96%"},
    CommandHelp{"feedback", "le réseau de retour d'un régulateur : R1, R2 pour VOUT depuis --vref",
                "Des résistances E24 sont d'ordinaire à 5 %, E96 à 1 %, E192 à 0.5 % :\n"
                "--part-tolerance le dit, le fichier de série ne le dit pas.",
                "régulateur à référence de 0,8 V réglé sur 3,3 V, E96 :\n"
                "brelune-cli feedback 3.3 --vref 0.8 --series E96 --closest 3\n"
                "  Vout    R1     R2     Écart   R1+R2\n"
                "  3.2835  3.57k  1.15k  -0.50%  4.72k\n"
                "  3.3176  10.7k  3.4k   +0.53%  14.1k\n"
                "  3.2822  3.32k  1.07k  -0.54%  4.39k\n"
                "5 V d'une référence de 1,25 V, sans les 3k et 30k qu'on n'a pas :\n"
                "brelune-cli feedback 5 --vref 1V25 --range 1k:100k --exclude 3k,30k --closest 3"},
    CommandHelp{"network", "les réseaux de 1 à 4 composants les plus proches de VALEUR",
                "Des résistances E24 sont d'ordinaire à 5 %, E96 à 1 %, E192 à 0.5 % :\n"
                "--part-tolerance le dit, le fichier de série ne le dit pas.",
                "les cinq réseaux de trois composants E96 au plus, entre 1 et 1M, les plus proches "
                "de 3.14159k :\n"
                "brelune-cli network 3.14159k --series E96 --range 1:1M --closest 5\n"
                "150n d'exactement deux condensateurs E6 entre 1n et 1u :\n"
                "brelune-cli network 150n --capacitors --series E6 --range 1n:1u --parts 2 "
                "--exactly --closest 3\n"
                "  Réseau        Valeur    -Écart-\n"
                "  220n + 470n   149.855n  -0.10%\n"
                "  2.2n // 150n  152.2n    +1.47%\n"
                "  47n // 100n   147n      -2.00%"},
    CommandHelp{
        "rc", "un filtre RC : R et C dont la coupure 1/(2 pi R C) approche FREQUENCE",
        "pi est pris à 40 chiffres : chaque chiffre montré d'une fréquence ou d'un écart est\n"
        "exact. Les plages s'écrivent comme des valeurs, quels que soient leurs préfixes.",
        "filtre RC coupant à 1 kHz, R entre 1k et 100k, C entre 1n et 1µ :\n"
        "brelune-cli rc 1k --r-range 1k:100k --c-range 1n:1u --closest 3\n"
        "  Fréquence  R     C     Écart\n"
        "  994.7      1.6k  100n  -0.53%\n"
        "  994.7      16k   10n   -0.53%\n"
        "  1.0202k    1.3k  120n  +2.02%\n"
        "le même en résistances à 1 % et condensateurs à 5 % :\n"
        "brelune-cli rc 1k --r-tolerance 1 --c-tolerance 5 --closest 3\n"
        "  Fréquence  R     C     Écart   Min  Écart min  Max      Écart max\n"
        "  994.7      160   1µ    -0.53%  938  -6.20%     1.0576k  +5.76%\n"
        "  994.7      1.6k  100n  -0.53%  938  -6.20%     1.0576k  +5.76%\n"
        "  994.7      16k   10n   -0.53%  938  -6.20%     1.0576k  +5.76%"},
    CommandHelp{
        "lc",
        "un circuit LC : L et C dont la résonance 1/(2 pi racine(L C)) approche "
        "FREQUENCE",
        "pi est pris à 40 chiffres et la racine encadrée assez près : chaque chiffre montré\n"
        "d'une fréquence ou d'un écart est exact.",
        "circuit LC accordé sur 10,7 MHz :\n"
        "brelune-cli lc 10.7M --closest 3\n"
        "  Fréquence  L     C     Écart\n"
        "  10.696M    2.7n  82n   -0.04%\n"
        "  10.696M    8.2n  27n   -0.04%\n"
        "  10.696M    27n   8.2n  -0.04%\n"
        "des inductances E6 entre 1µ et 100µ :\n"
        "brelune-cli lc 455k --l-series E6 --l-range 1u:100u --closest 3\n"
        "  Fréquence  L     C     Écart\n"
        "  454.9k     6.8µ  18n   -0.02%\n"
        "  454.9k     68µ   1.8n  -0.02%\n"
        "  453.8k     1.5µ  82n   -0.26%"},
    CommandHelp{"astable", "un 555 en astable : R1, R2 et C pour FREQUENCE et un rapport cyclique",
                "La fréquence vaut 1/(ln 2 (R1 + 2 R2) C), la part haute (R1 + R2)/(R1 + 2 R2) ;\n"
                "ln 2 est pris à 40 chiffres : chaque chiffre montré est exact.",
                "555 en astable à 1 kHz, état haut de 50 à 60 % de la période :\n"
                "brelune-cli astable 1k --duty 50:60 --closest 3\n"
                "  Fréquence  Cycle   R1    R2    C     Écart\n"
                "  999.9      57.65%  4.7k  13k   47n   -0.01%\n"
                "  999.9      57.65%  47k   130k  4.7n  -0.01%\n"
                "  1.0002k    53.41%  8.2k  56k   12n   +0.02%\n"
                "à 10 Hz, C entre 1µ et 10µ :\n"
                "brelune-cli astable 10 --c-range 1u:10u --closest 3\n"
                "  Fréquence  Cycle   R1    R2    C     Écart\n"
                "  9.999      57.65%  4.7k  13k   4.7µ  -0.01%\n"
                "  10.002     53.41%  8.2k  56k   1.2µ  +0.02%\n"
                "  10.002     95.76%  110k  5.1k  1.2µ  +0.02%"},
    CommandHelp{"led", "la résistance d'une LED : les valeurs juste en dessous et au-dessus",
                "R = (alimentation - tension directe) / courant ; pour chaque valeur, le courant\n"
                "obtenu, la puissance dans la résistance et le calibre usuel suivant.",
                "résistance d'une LED rouge de 2,1 V à 15 mA sous 12 V :\n"
                "brelune-cli led --supply 12 --vf 2.1 --current 15m\n"
                "  R    Écart   Courant  Puissance  Calibre\n"
                "  620  -6.06%  15.97m   158.08m    1/4 W\n"
                "  680  +3.03%  14.56m   144.13m    1/4 W\n"
                "la même en E96 :\n"
                "brelune-cli led --supply 12 --vf 2.1 --current 15m --series E96\n"
                "  R    Écart   Courant  Puissance  Calibre\n"
                "  649  -1.67%  15.25m   151.02m    1/4 W\n"
                "  665  +0.76%  14.89m   147.38m    1/4 W"},
};

// After the overview's commands and options.
constexpr std::string_view kOverviewTail = R"(
Codes de sortie :
  0   trouvé (au moins une paire, une valeur, un réseau)
  1   rien trouvé : « Aucun résultat » sur la sortie d'erreur
  2   suffixe refusé ou erreur (fichier illisible, nombre incorrect, dépassement)
  64  ligne de commande incorrecte
  74  écriture impossible sur la sortie standard

Exemples :
  brelune-cli divider 3.3 --vin 12 --closest 3
  brelune-cli search 10k --operation parallel --a E12.lst --b E12.lst --tolerance 5 --closest 10 --distinct

L'aide d'une commande : brelune-cli COMMANDE --help ; tout : man brelune-cli.
)";

// Where the text of an option or command starts, and each of its further lines.
constexpr std::size_t kTextColumn = 21;

// The label, then the lines of text, the first beside it.
void AddEntry(std::string& help, const std::string& label, std::string_view text) {
  // The text column counts from the start of the line, so the label brings its own two leading
  // spaces.
  help += label;
  // A label of 12 characters such as "  -h, --help" gets 9 spaces and its text starts at column
  // 21. A label of 21 or more gets a single space: its first line starts further right, while the
  // following lines stay at column 21. size() counts bytes, so labels line up only as long as they
  // are ASCII.
  help.append(label.size() < kTextColumn ? kTextColumn - label.size() : 1, ' ');
  // The loop has no condition because it leaves after writing a line: an empty text still ends the
  // label's line.
  for (std::size_t start = 0;;) {
    const auto end = text.find('\n', start);
    // On the last line end is npos, and npos - start is still more than what remains, so substr
    // takes the rest.
    help += text.substr(start, end - start);
    help += '\n';
    // Tested before the padding, or the last line would be followed by 21 stray spaces.
    if (end == std::string_view::npos) break;
    help.append(kTextColumn, ' ');
    start = end + 1;
  }
}

// The options serving every command when `command` is 0, else those serving it.
void AddOptions(std::string& help, unsigned command) {
  // Entries keep the order of OptionSpecs(), on the general page as on a command's.
  for (const OptionSpec& option : OptionSpecs()) {
    // An option without help text gets no entry here, though the usage line and the line of
    // general options do not look at its help.
    if (option.help.empty()) continue;
    // Skips what does not belong. With command 0, an option with any bit set is skipped; with a
    // command's bit, a general option is skipped as well, since its mask of 0 shares no bit with
    // anything. A mask of binary 101 is listed for 001 and 100, not for 010.
    if (command == 0 ? option.serves != 0 : (option.serves & command) == 0) continue;
    // Alias, name and value in that order, the alias and the value only when there is one.
    std::string label = "  ";
    if (!option.alias.empty()) label.append(option.alias).append(", ");
    label += option.name;
    if (!option.value.empty()) label.append(" ").append(option.value);
    AddEntry(help, label, option.help);
  }
}

// Decides whether a command's page has an options section at all, so that a command taking none
// does not get a bare heading. General options do not count: their mask is 0.
bool HasOptions(Command command) {
  for (const OptionSpec& option : OptionSpecs()) {
    if ((option.serves & Bit(command)) != 0) return true;
  }
  return false;
}

// The pointer goes into the constant table and stays valid for the whole run. It is null for a
// name without a row, which both callers handle: the overview lists the command with an empty
// text, and the command's page goes without note and examples.
const CommandHelp* HelpOf(std::string_view name) {
  for (const CommandHelp& help : kCommandHelp) {
    if (help.name == name) return &help;
  }
  return nullptr;
}

// "brelune-cli [--liste DOSSIER] [--separator C] search VALEUR [options de search]".
std::string UsageLine(const CommandSpec& command) {
  std::string line = "brelune-cli ";
  for (const OptionSpec& option : OptionSpecs()) {
    // Only general options that take a value are spelled out before the command word; one without
    // a value, such as --help, is left out.
    if (option.serves == 0 && !option.value.empty()) {
      line.append("[").append(option.name).append(" ").append(option.value).append("] ");
    }
  }
  line += command.name;
  if (!command.operand.empty()) line.append(" ").append(command.operand);
  // The command's own options are not gathered from OptionSpecs() here: usage_more holds them as
  // ready text.
  if (!command.usage_more.empty()) line.append(" ").append(command.usage_more);
  return line;
}

// Each line of `text` behind `indent`.
void AddIndented(std::string& help, std::string_view text, std::string_view indent) {
  // The test is <= so that an empty text still gives one line.
  for (std::size_t start = 0; start <= text.size();) {
    // Without a further '\n', end becomes the size, so start then lands one past it and the loop
    // stops.
    const auto end = std::min(text.find('\n', start), text.size());
    help.append(indent).append(text.substr(start, end - start)) += '\n';
    start = end + 1;
  }
}

}  // namespace

// The manual page packaging/brelune-cli.1 says all of it and more; a test keeps them in step.
std::string HelpText() {
  std::string help(kTitle);
  // Written by hand, unlike UsageLine, which takes these brackets from OptionSpecs(): a new
  // general option with a value must be added here as well.
  help += "\nUsage : brelune-cli [--liste DOSSIER] [--separator C] COMMANDE ... [options]\n";
  help += "\nCommandes :\n";
  for (const CommandSpec& command : CommandSpecs()) {
    // The word is copied into a std::string because a string_view cannot be joined to a literal
    // with +.
    std::string label = "  " + std::string(command.name);
    if (!command.operand.empty()) label.append(" ").append(command.operand);
    const CommandHelp* own = HelpOf(command.name);
    // A command without a row is still listed, with nothing beside it.
    AddEntry(help, label, own ? own->summary : std::string_view());
  }
  help += "\nOptions générales :\n";
  AddOptions(help, 0);
  // The raw string opens with a newline, which makes the blank line before it. Its exit codes
  // repeat the constants of cli/exit_status.h as text, so the two must change together.
  help += kOverviewTail;
  return help;
}

// The page runs in this order: usage, description, the command's options, the general ones by name
// only, the note, the examples and the pointer to the manual.
std::string CommandHelpText(Command id) {
  // Kept in a local so that begin(), end() and the iterator found all belong to one sequence.
  const auto commands = CommandSpecs();
  const auto command = std::find_if(commands.begin(), commands.end(),
                                    [&](const CommandSpec& c) { return c.id == id; });
  // An id without a spec gets the general page, and the iterator is not dereferenced.
  if (command == commands.end()) return HelpText();
  std::string help = "Usage : " + UsageLine(*command) + "\n\n";
  // An empty indent still serves a purpose: the description's last line gets its newline.
  AddIndented(help, command->help, "");
  if (HasOptions(id)) {
    // append returns help itself, so the final += lands on the same string. Nothing is put between
    // the name and options_note, so the note has to bring its own leading space.
    help.append("\nOptions de ").append(command->name).append(command->options_note) += " :\n";
    AddOptions(help, Bit(id));
  }
  // The options of every command, named: "--liste DOSSIER, --separator C, -h, --help".
  help += "\nOptions générales :";
  // Holds what goes before the next option: a single space after the colon for the first, then ",
  // " for the others.
  const char* comma = " ";
  for (const OptionSpec& option : OptionSpecs()) {
    // The reverse of HasOptions: only options with an empty mask are named.
    if (option.serves != 0) continue;
    help.append(comma);
    if (!option.alias.empty()) help.append(option.alias).append(", ");
    help += option.name;
    if (!option.value.empty()) help.append(" ").append(option.value);
    comma = ", ";
  }
  help += " (voir brelune-cli --help).\n";
  const CommandHelp* own = HelpOf(command->name);
  // A command may have a row with no note, so both the row and its text are tested before the
  // blank line is added.
  if (own != nullptr && !own->note.empty()) {
    help += '\n';
    AddIndented(help, own->note, "");
  }
  if (own != nullptr && !own->examples.empty()) {
    help += "\nExemples :\n";
    AddIndented(help, own->examples, "  ");
  }
  help += "\nTout, sorties et fichiers compris : man brelune-cli.\n";
  return help;
}

}  // namespace brelune::cli
