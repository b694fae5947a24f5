#include <string>

#include "cli/commands.h"
#include "cli/options.h"

namespace brelune::cli {
namespace {

constexpr std::string_view kTitle =
    "brelune-cli : cherche deux valeurs normalisées dont la combinaison approche une valeur "
    "voulue.\n";

// After the options: prefixes, outputs, series files, exit statuses and examples.
constexpr std::string_view kTail = R"(Préfixes :
  p 1e-12, n 1e-9, u 1e-6, m 1e-3, k 1e3, M 1e6.
  Après VALEUR : p P n N u µ m k M ; m vaut milli et M méga.
  VALEUR s'écrit aussi comme sur un schéma : 4k7, 2R2, 0R47, 1M5, 10K, 4.7kΩ, 100nF
  (4.7k, 2.2, 0.47, 1.5M, 10k, 4.7k, 100n) ; un texte que la fenêtre lit est lu comme elle.
  Dans --a-units et --b-units : p n u m 1 k M, où 1 veut dire sans préfixe et µ vaut u.

Sortie de search : les en-têtes (la colonne de classement entre tirets : -Resultat-,
-Val A-, -Val B-), puis une ligne par paire : valeur combinée, A, B, en notation
ingénieur (4.7k, 100n). Classement décroissant ; au plus 1000 paires, les premières
dans l'ordre de la recherche : au-delà, un avertissement sur la sortie d'erreur dit
combien la recherche en a trouvé (le code reste 0). En json : un objet avec outcome
(found), count, met (paires trouvées), cut (true quand il y en a plus de 1000), headers
et rows ; chaque ligne donne les trois textes, les valeurs exactes en décimal (ou en
fraction réduite p/q) value_exact, a_exact, b_exact, et les valeurs 80 bits de la
fenêtre value_80bit, a_80bit, b_80bit.
Deux mondes de nombres : la recherche simple suit la fenêtre (nombres de 80 bits, sa
sortie tsv est celle de Ctrl+C) ; --closest, --deviation et nearest sont exacts en
décimal, sur les valeurs telles qu'écrites (1m vaut exactement 0.001, 10M x 100p
exactement 1m), chaque texte arrondi une fois au plus loin de zéro.
Avec --closest ou --deviation, une quatrième colonne Écart : (combinaison - VALEUR) /
|VALEUR| en pour cent, deux décimales arrondies au plus loin de zéro, signe de l'écart
exact (+0.83%, -1.20%, 0.00% pour une valeur atteinte exactement, +0.00% pour un écart
infime ; à partir de 10^15 %, trois chiffres et la puissance de dix : +1.00E4940%) ;
« - » quand VALEUR vaut 0 ; en json, deviation dans chaque ligne. Avec --closest, les
lignes vont de la plus proche à la moins proche, -Écart- marque ce classement, et
--sort reclasse ensuite les N lignes ; les valeurs viennent des valeurs exactes.

Sortie de divider et feedback : Vout (la tension de sortie), R1 (côté A : en haut du
pont, ou de la sortie vers l'entrée de retour), R2 (côté B : vers la masse), Écart et
R1+R2, la plus proche d'abord ; à distance égale, l'ordre des boucles (R1, puis R2,
croissants). Tensions et plages s'écrivent comme VALEUR ou à la manière des
électroniciens : 3.3, 3V3, 800m, 1.25V, 4k7. En json : output, r1, r2, deviation,
total, et leurs valeurs exactes (output_exact, r1_exact, r2_exact, total_exact).
Avec une tolérance de composants (--part-tolerance, --a-tolerance, --b-tolerance,
--vref-tolerance ; aussi pour search), quatre colonnes de plus : Min et Max, la valeur
la plus basse et la plus haute quand chaque composant est n'importe où dans sa
tolérance, calculées exactement aux coins, et leurs écarts (en json lowest, highest,
lowest_deviation, highest_deviation, lowest_exact, highest_exact). search donne alors
les lignes de --closest, chacune avec sa plage (sans --closest, les 1000 plus proches
dans la tolérance).

Sortie de nearest : Valeur et Écart, la valeur en dessous puis celle au-dessus ; une
seule ligne quand VALEUR est une valeur de la série, aucune ligne du côté où il n'y a
rien. En json : value, deviation et value_exact (exacte).

Sortie de network : Réseau, Valeur et -Écart- (avec --part-tolerance, Min et Max, la
valeur tous composants au plus bas puis au plus haut), du plus proche au moins proche.
Dans Réseau, + relie en série et // en parallèle, chaque groupe entre parenthèses, ses
membres par valeur croissante : 10k + (22k // 47k), (10k + 22k) // 47k. En json :
network, shape (le même réseau écrit avec A, B, C, D), parts (les valeurs exactes dans
l'ordre écrit), value, deviation, value_exact, et low_exact, high_exact avec
--part-tolerance.

Sortie de rc, lc et astable : Fréquence (avec astable, Cycle : la part haute
(R1 + R2) / (R1 + 2 R2) en pour cent), les composants (R, C ; L, C ; R1, R2, C) et
Écart, (f - FREQUENCE) / FREQUENCE, la plus proche d'abord ; à écart égal, l'ordre des
boucles (R ou L, puis R2, puis C, croissants). Les constantes qui ne sont pas des
décimaux, pi et ln 2, sont prises à 40 chiffres : chaque chiffre montré d'une
fréquence ou d'un écart est exact pour elles (pour lc, la racine est encadrée assez
près pour que l'arrondi soit le sien). Les plages (--r-range, --l-range, --c-range)
s'écrivent comme des valeurs, quels que soient leurs préfixes. Avec une tolérance des
composants, Min et Max : la fréquence tous composants au plus haut, puis au plus bas,
et leurs écarts. En json : parts (les valeurs exactes dans l'ordre des colonnes),
frequency, deviation, duty et duty_exact (astable), rc_exact ou lc_exact (le produit
exact), frequency_exact (rc, astable), et avec une tolérance lowest, highest,
lowest_deviation, highest_deviation (et lowest_exact, highest_exact pour rc et
astable).

Sortie de led : R, les valeurs de la série juste en dessous et juste au-dessus de
(alimentation - tension directe) / courant (une seule quand elle y est), Écart
(R - calculée) / calculée, Courant (le courant obtenu), Puissance (dans la résistance)
et Calibre, la puissance usuelle suivante (1/8 W, 1/4 W, 1/2 W, 1 W, 2 W ; > 2 W
au-delà). En json : resistor, deviation, current, power, rating, resistor_exact,
computed_exact, current_exact, power_exact.

Fichier de stock (--stock) : une valeur par ligne comme on l'écrit (4k7, 4.7k, 100n,
2R2), suivie ou non, après une espace, du nombre de pièces ; sans nombre, autant qu'il
faut ; 0, aucune ; une valeur donnée deux fois additionne ses nombres. # commence un
commentaire ; les lignes vides sont sautées. Une ligne incorrecte ou de plus de 512
octets arrête tout avec le nom du fichier et le numéro de la ligne (code 2).

Fichiers de série :
  Un fichier NOM.lst par série : un entier de 0 à 65535 par ligne, en général la valeur
  à trois chiffres significatifs (100, 120, 150 ...), dans l'ordre croissant ; au plus
  1000 lignes, ni ligne vide, ni espace après le nombre, ni commentaire. Pour ajouter une
  série, déposer le fichier dans le dossier des séries, ou dans un dossier à soi donné
  par --liste.

Fins sans résultat en json : avec --format json, search et nearest écrivent aussi aux
codes 1 et 2 un seul objet, avec outcome (no_match, rejected pour un suffixe refusé,
error pour une autre erreur), message (le message de la sortie d'erreur), count 0 et
rows vide. Au code 64, rien sur la sortie standard, quel que soit le format ; au
code 74, ce qui a pu y être écrit est incomplet.

Codes de sortie :
  0   au moins une paire trouvée (et pour series, candidates ; pour nearest, une valeur)
  1   aucune paire (pour nearest, aucune valeur) : « Aucun résultat » sur la sortie
      d'erreur
  2   suffixe non reconnu (« Erreur » et le caractère refusé) ou erreur (dossier ou
      fichier illisible, ligne incorrecte, nombre incorrect, dépassement) sur la sortie
      d'erreur
  64  ligne de commande incorrecte (option, série, préfixe ou valeur inconnus,
      plage inversée, tolérance négative)
  74  écriture impossible sur la sortie standard (disque plein, sortie fermée, lecteur
      parti, taille de fichier limitée) : « brelune-cli : erreur d'écriture : » et la
      cause sur la sortie d'erreur

Exemples :
  brelune-cli series
  brelune-cli candidates E12.lst
  brelune-cli --separator , candidates E12.lst
  constante de temps RC de 1 ms, R de la série E12 entre 1k et 820M, C de E6 entre 1p et 680µ :
  brelune-cli search 1m --a E12.lst --a-units k:M --b E6.lst --b-units p:u
  10k avec deux résistances en parallèle, à 5 % :
  brelune-cli search 10k --operation parallel --tolerance 5 --a E12.lst --b E12.lst
  50n avec deux condensateurs en série :
  brelune-cli search 50n --operation parallel --a E6.lst --a-units n:u --b E6.lst --b-units n:u --tolerance 5
  3.3k avec deux résistances en série, classé par A :
  brelune-cli search 3.3k --operation sum --a E24.lst --a-units 1:k --b E24.lst --b-units 1:k --tolerance 1 --sort a --format tsv
  4.7 ms avec C fixé à 4.7µ et R entre 1k et 10k, en json :
  brelune-cli search 4.7m --a-values 1:10 --b-units u --b-values 4.7 --format json
  les dix paires les plus proches de 10k, deux résistances E12 en parallèle, chacune une fois :
  brelune-cli search 10k --operation parallel --a E12.lst --b E12.lst --tolerance 5 --closest 10 --distinct
    Resultat  Val A  Val B  -Écart-
    9.9k      18k    22k    -1.00%
    9.882k    12k    56k    -1.18%
    9.88k     10k    820k   -1.20%
    9.855k    10k    680k   -1.45%
    9.825k    10k    560k   -1.75%
    10.2k     12k    68k    +2.00%
    9.792k    10k    470k   -2.08%
    9.75k     10k    390k   -2.50%
    9.706k    10k    330k   -2.94%
    10.313k   15k    33k    +3.13%
  l'écart de chaque paire d'une recherche ordinaire :
  brelune-cli search 50n --operation parallel --a E6.lst --a-units n:u --b E6.lst --b-units n:u --tolerance 5 --deviation
    -Resultat-  Val A  Val B  Écart
    51.94n      68n    220n   +3.89%
    51.94n      220n   68n    +3.89%
    50n         100n   100n   0.00%
  la valeur E24 la plus proche de 4.65k, entre 1 et 820k :
  brelune-cli nearest 4.65k --series E24.lst --units 1:k
    Valeur  Écart
    4.3k    -7.53%
    4.7k    +1.08%
  les cinq réseaux de trois composants E96 au plus, entre 1 et 1M, les plus proches de 3.14159k :
  brelune-cli network 3.14159k --series E96 --range 1:1M --closest 5
  une valeur négative, avec ses propres séries :
  brelune-cli --liste ~/mes-series search --operation sum -- -5k
  pont diviseur de 12 V à 3,3 V, E24 de 1 à 10M (un rapport par puissance de dix) :
  brelune-cli divider 3.3 --vin 12 --closest 3
    Vout    R1    R2    Écart   R1+R2
    3.299   2.4k  910   -0.03%  3.31k
    3.2903  1.8k  680   -0.29%  2.48k
    3.323   4.7k  1.8k  +0.70%  6.5k
  régulateur à référence de 0,8 V réglé sur 3,3 V, E96 :
  brelune-cli feedback 3.3 --vref 0.8 --series E96 --closest 3
    Vout    R1     R2     Écart   R1+R2
    3.2835  3.57k  1.15k  -0.50%  4.72k
    3.3176  10.7k  3.4k   +0.53%  14.1k
    3.2822  3.32k  1.07k  -0.54%  4.39k
  le même pont en résistances à 1 %, garanti à 2 % quelles que soient leurs valeurs :
  brelune-cli divider 3.3 --vin 12 --series E96 --part-tolerance 1 --tolerance 2 --guaranteed --closest 3
    Vout    R1     R2     Écart   R1+R2   Min     Écart min  Max     Écart max
    3.3154  13.7k  5.23k  +0.47%  18.93k  3.2676  -0.98%     3.3636  +1.93%
    3.3162  3.09k  1.18k  +0.49%  4.27k   3.2684  -0.96%     3.3644  +1.95%
    3.3166  4.32k  1.65k  +0.50%  5.97k   3.2688  -0.95%     3.3648  +1.96%
  filtre RC coupant à 1 kHz, R entre 1k et 100k, C entre 1n et 1µ :
  brelune-cli rc 1k --r-range 1k:100k --c-range 1n:1u --closest 3
    Fréquence  R     C     Écart
    994.72     1.6k  100n  -0.53%
    994.72     16k   10n   -0.53%
    1.02k      1.3k  120n  +2.02%
  circuit LC accordé sur 10,7 MHz :
  brelune-cli lc 10.7M --closest 3
    Fréquence  L     C     Écart
    10.7M      2.7n  82n   -0.04%
    10.7M      8.2n  27n   -0.04%
    10.7M      27n   8.2n  -0.04%
  555 en astable à 1 kHz, état haut de 50 à 60 % de la période :
  brelune-cli astable 1k --duty 50:60 --closest 3
    Fréquence  Cycle   R1    R2    C     Écart
    999.86     57.65%  4.7k  13k   47n   -0.01%
    999.86     57.65%  47k   130k  4.7n  -0.01%
    1k         53.41%  8.2k  56k   12n   +0.02%
  résistance d'une LED rouge de 2,1 V à 15 mA sous 12 V :
  brelune-cli led --supply 12 --vf 2.1 --current 15m
    R    Écart   Courant  Puissance  Calibre
    620  -6.06%  15.97m   158.08m    1/4 W
    680  +3.03%  14.56m   144.13m    1/4 W
)";

// Where the text of an option or command starts, and each of its further lines.
constexpr std::size_t kTextColumn = 21;

// The label, then the lines of text, the first beside it.
void AddEntry(std::string& help, const std::string& label, std::string_view text) {
  help += label;
  help.append(label.size() < kTextColumn ? kTextColumn - label.size() : 1, ' ');
  for (std::size_t start = 0;;) {
    const auto end = text.find('\n', start);
    help += text.substr(start, end - start);
    help += '\n';
    if (end == std::string_view::npos) break;
    help.append(kTextColumn, ' ');
    start = end + 1;
  }
}

// The options serving every command when `command` is 0, else those serving it.
void AddOptions(std::string& help, unsigned command) {
  for (const OptionSpec& option : OptionSpecs()) {
    if (option.help.empty()) continue;
    if (command == 0 ? option.serves != 0 : (option.serves & command) == 0) continue;
    std::string label = "  ";
    if (!option.alias.empty()) label.append(option.alias).append(", ");
    label += option.name;
    if (!option.value.empty()) label.append(" ").append(option.value);
    AddEntry(help, label, option.help);
  }
}

bool HasOptions(Command command) {
  for (const OptionSpec& option : OptionSpecs()) {
    if ((option.serves & Bit(command)) != 0) return true;
  }
  return false;
}

}  // namespace

// The manual page packaging/brelune-cli.1 says the same; a test keeps the two in step.
std::string HelpText() {
  // "[--liste DOSSIER] [--separator C] ": the options of every command that take a value.
  std::string general;
  for (const OptionSpec& option : OptionSpecs()) {
    if (option.serves == 0 && !option.value.empty()) {
      general.append("[").append(option.name).append(" ").append(option.value).append("] ");
    }
  }
  std::string help(kTitle);
  help += "\nUsage :\n";
  for (const CommandSpec& command : CommandSpecs()) {
    help.append("  brelune-cli ").append(general).append(command.name);
    if (!command.operand.empty()) help.append(" ").append(command.operand);
    if (!command.usage_more.empty()) help.append(" ").append(command.usage_more);
    help += '\n';
  }
  help += "  brelune-cli --help\n\nCommandes :\n";
  for (const CommandSpec& command : CommandSpecs()) {
    std::string label = "  " + std::string(command.name);
    if (!command.operand.empty()) label.append(" ").append(command.operand);
    AddEntry(help, label, command.help);
  }
  help += "\nOptions générales :\n";
  AddOptions(help, 0);
  for (const CommandSpec& command : CommandSpecs()) {
    if (!HasOptions(command.id)) continue;
    help.append("\nOptions de ").append(command.name).append(command.options_note).append(" :\n");
    AddOptions(help, Bit(command.id));
  }
  help += '\n';
  help += kTail;
  return help;
}

}  // namespace brelune::cli
