#include "cli/commands.h"

#include <array>

#include "cli/exit_status.h"

namespace brelune::cli {
namespace {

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
                  if (options.stock && (options.a.series || options.b.series)) {
                    throw UsageError("--stock remplace --a et --b : l'un ou l'autre");
                  }
                },
                &RunSearch},
    CommandSpec{Command::Nearest, "nearest", "VALEUR", "nearest attend la valeur voulue",
                "--series SERIE [options de nearest]",
                "les valeurs de la série les plus proches de VALEUR, l'une en dessous\n"
                "(ou égale), l'autre au-dessus (ou égale), avec leur écart",
                "",
                [](const Options& options) {
                  if (!options.nearest.series && !options.stock) {
                    throw UsageError("nearest attend une série : --series SERIE");
                  }
                  if (options.nearest.series && options.stock) {
                    throw UsageError("--stock remplace --series : l'un ou l'autre");
                  }
                },
                &RunNearest},
    CommandSpec{Command::Network, "network", "VALEUR", "network attend la valeur voulue",
                "[options de network]",
                "les réseaux série-parallèle de 1 à 4 composants (--parts) dont la\n"
                "valeur est la plus proche de VALEUR, du plus proche au moins proche,\n"
                "avec leur écart exact ; par défaut série E24, --range 1:10M, jusqu'à\n"
                "3 composants, les 10 plus proches ; à écart égal, le moins de\n"
                "composants d'abord, puis l'ordre des formes, puis les valeurs des\n"
                "composants dans l'ordre de la forme, les plus petites d'abord",
                "", &CheckNetwork, &RunNetwork},
};

}  // namespace

std::span<const CommandSpec> CommandSpecs() { return kCommands; }

int RunCommand(const Options& options, std::ostream& out, std::ostream& err) {
  for (const auto& command : kCommands) {
    if (command.id == options.command) return command.run(options, out, err);
  }
  return kExitUsage;
}

}  // namespace brelune::cli
