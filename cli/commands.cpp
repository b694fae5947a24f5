/*
 * Holds the table that defines the program's commands and picks the one to run. Each entry ties a
 * command id to its help texts, an optional check of the parsed options and the function that does
 * the work. The checks reject combinations of options by raising UsageError with a message for the
 * user. RunCommand finds the entry by id and goes straight to its run function without calling the
 * check, so the check has to come first. The table is constant and is the only data the functions
 * here share.
 */
#include "cli/commands.h"

#include <array>

#include "cli/answer_rows.h"
#include "cli/design_rows.h"
#include "cli/exit_status.h"

namespace brelune::cli {
namespace {

// The entries are positional: nine fields in the order CommandSpec declares them, so two
// neighbouring texts swapped would still compile. An empty operand means the command takes none,
// as for series and led. A null check means there is nothing to verify, so a caller has to test
// the pointer before calling it. The array's size is deduced from the entries, and the lambdas
// capture nothing, which is what lets them convert to plain function pointers.
constexpr std::array kCommands = {
    CommandSpec{Command::Series, "series", "", "", "",
                "les fichiers de série (*.lst) du dossier, un par ligne, dans l'ordre\n"
                "où ils sont proposés (ordre alphabétique sans tenir compte de la casse) ;\n"
                "caractères de contrôle et octets hors UTF-8 d'un nom écrits \\xHH",
                "", nullptr, &RunSeries},
    CommandSpec{Command::Candidates, "candidates", "SERIE", "candidates attend le nom d'une série",
                "",
                "les valeurs candidates de la série, une par ligne : chaque valeur du\n"
                "fichier divisée par 100, puis divisée par 10, puis telle quelle",
                "", nullptr, &RunCandidates},
    CommandSpec{Command::Search, "search", "VALEUR", "search attend la valeur voulue",
                "[options de search]",
                "les paires (A, B) dont la combinaison tombe à +/- la tolérance de\n"
                "VALEUR ; VALEUR est un nombre suivi au plus d'un préfixe\n"
                "(100u, 4.7k, 2.2M, 1000)",
                " (avant ou après VALEUR ; « -- » termine les options)",
                [](const Options& options) {
                  // The checks run in sequence and the first to throw ends them, so this order
                  // decides which message is shown when a command line has several faults.
                  CheckBand(options);
                  // One stock replaces the series of both sides, so a series given for either A or
                  // B is enough to conflict with it.
                  if (options.stock && (options.a.series || options.b.series)) {
                    throw UsageError("--stock remplace --a et --b : l'un ou l'autre");
                  }
                  CheckSearchRanges(options);
                },
                &RunSearch},
    CommandSpec{Command::Nearest, "nearest", "VALEUR", "nearest attend la valeur voulue",
                "--series SERIE [options de nearest]",
                "les valeurs de la série les plus proches de VALEUR, l'une en dessous\n"
                "(ou égale), l'autre au-dessus (ou égale), avec leur écart",
                "",
                [](const Options& options) {
                  // With the next test, this demands exactly one source of values. Neither given
                  // stops here, both given stops at the next one, and --stock alone passes even
                  // though the message names only --series.
                  if (!options.nearest.series && !options.stock) {
                    throw UsageError("nearest attend une série : --series SERIE");
                  }
                  if (options.nearest.series && options.stock) {
                    throw UsageError("--stock remplace --series : l'un ou l'autre");
                  }
                },
                &RunNearest},
    CommandSpec{Command::Divider, "divider", "VOUT", "divider attend la tension de sortie voulue",
                "--vin VIN [options de divider]",
                "les paires R1 (en haut, côté A), R2 (en bas, côté B) dont le pont\n"
                "diviseur Vout = VIN x R2 / (R1 + R2) approche le plus VOUT, la plus\n"
                "proche d'abord : Vout, R1, R2, Écart, R1+R2 ; par défaut E24 des deux\n"
                "côtés, de 1 à 10M, les 10 plus proches, un rapport par puissance de dix",
                "",
                [](const Options& options) {
                  // The source field is shared: it carries --vin for divider and --vref for
                  // feedback. Each command therefore tests the same field but names its own option
                  // in the message.
                  if (!options.source) throw UsageError("divider attend --vin VIN");
                  CheckBand(options);
                  CheckStock(options);
                },
                &RunDivider},
    CommandSpec{Command::Feedback, "feedback", "VOUT",
                "feedback attend la tension de sortie voulue", "--vref VREF [options de feedback]",
                "les paires R1 (sortie vers retour, côté A), R2 (retour vers masse,\n"
                "côté B) dont Vout = VREF x (1 + R1 / R2) approche le plus VOUT, avec\n"
                "les mêmes colonnes et défauts que divider\n"
                "(la référence aux bornes de R2, de la broche de retour à la masse) ;\n"
                "avec --adj, la référence aux bornes de R1 (R1 de la sortie à la broche\n"
                "ADJ, R2 de ADJ à la masse) : Vout = VREF x (1 + R2 / R1) + IADJ x R2",
                "",
                [](const Options& options) {
                  // Without a reference the formula has no scale. For example, a VREF of 1.25 with
                  // R1 equal to R2 gives 1.25 x (1 + 1) = 2.5.
                  if (!options.source) throw UsageError("feedback attend --vref VREF");
                  // The rule goes one way: --iadj needs --adj, because its current only enters the
                  // formula where the reference sits across R1. --adj without --iadj passes this
                  // test.
                  if (options.adjust_current && !options.adjust) {
                    throw UsageError("--iadj attend --adj : le courant de la broche ADJ");
                  }
                  CheckBand(options);
                  CheckStock(options);
                },
                &RunFeedback},
    CommandSpec{Command::Network, "network", "VALEUR", "network attend la valeur voulue",
                "[options de network]",
                "les réseaux série-parallèle de 1 à 4 composants (--parts) dont la\n"
                "valeur est la plus proche de VALEUR, du plus proche au moins proche,\n"
                "avec leur écart exact ; par défaut série E24, --range 1:10M, jusqu'à\n"
                "3 composants, les 10 plus proches ; à écart égal, le moins de\n"
                "composants d'abord, puis l'ordre des formes, puis les valeurs des\n"
                "composants dans l'ordre de la forme, les plus petites d'abord",
                "", &CheckNetwork, &RunNetwork},
    CommandSpec{Command::Rc, "rc", "FREQUENCE", "rc attend la fréquence voulue", "[options de rc]",
                "les paires R, C dont la coupure 1 / (2 pi R C) approche le plus\n"
                "FREQUENCE, la plus proche d'abord : Fréquence, R, C, Écart ; par\n"
                "défaut R de E24 entre 100 et 1M, C de E12 entre 100p et 10u, les 10\n"
                "plus proches ; pi est pris à 40 chiffres et chaque chiffre montré est\n"
                "exact ; à écart égal, l'ordre des boucles (R, puis C, croissants)",
                "", &CheckFrequencyCommand, &RunRc},
    CommandSpec{Command::Lc, "lc", "FREQUENCE", "lc attend la fréquence voulue", "[options de lc]",
                "les paires L, C dont la résonance 1 / (2 pi racine(L C)) approche le\n"
                "plus FREQUENCE : Fréquence, L, C, Écart ; par défaut L de E12 entre 1n\n"
                "et 10m henrys, C de E12 entre 1p et 10u ; pi à 40 chiffres, chaque\n"
                "chiffre montré exact",
                "", &CheckFrequencyCommand, &RunLc},
    CommandSpec{Command::Astable, "astable", "FREQUENCE", "astable attend la fréquence voulue",
                "[options de astable]",
                "un 555 en astable : R1, R2, C dont la fréquence\n"
                "1 / (ln 2 (R1 + 2 R2) C) approche le plus FREQUENCE, le rapport\n"
                "cyclique (R1 + R2) / (R1 + 2 R2) dans --duty : Fréquence, Cycle, R1,\n"
                "R2, C, Écart ; par défaut R de E24 entre 1k et 1M, C de E12 entre\n"
                "100p et 100u ; ln 2 à 40 chiffres, chaque chiffre montré exact",
                "", &CheckFrequencyCommand, &RunAstable},
    CommandSpec{Command::Led, "led", "", "", "--supply V --vf V --current I [options de led]",
                "la résistance d'une LED, (alimentation - tension directe) / courant :\n"
                "les valeurs de la série (défaut E24, de 1 à 10M) juste en dessous et\n"
                "juste au-dessus, avec leur écart, le courant obtenu, la puissance\n"
                "dans la résistance et le calibre usuel suivant (1/8, 1/4, 1/2, 1, 2 W)",
                "", &CheckLed, &RunLed},
};

}  // namespace

// The span points into an array that lives as long as the program, so callers may keep it. Its
// order is the order of the entries above, and moving an entry moves it in whatever is listed from
// the span.
std::span<const CommandSpec> CommandSpecs() { return kCommands; }

int RunCommand(const Options& options, std::ostream& out, std::ostream& err) {
  for (const auto& command : kCommands) {
    // The first entry with the id wins, so a second entry for the same id would never run. The
    // command's own return value is passed on unchanged as the exit status, and exceptions it
    // raises go through to the caller.
    if (command.id == options.command) return command.run(options, out, err);
  }
  // Reached only when no entry has the parsed id, for example after adding a Command without its
  // line in the table. Nothing is written to either stream here, only the usage status is
  // returned.
  return kExitUsage;
}

}  // namespace brelune::cli
