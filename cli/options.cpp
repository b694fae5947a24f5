/*
 * Turns the command line into one Options value, driven by a table that ties an option's name to
 * the commands it serves, the function that stores it and its help. ParseArguments looks for a
 * help request, then walks the arguments once, applying options as it meets them and setting the
 * other words aside. The first word gives the command, against which the operands and the options
 * met are then checked. Ranges, voltages and excluded values stay as typed, since --separator may
 * come later on the line; ExcludedValues reads its lists after parsing.
 */
#include "cli/options.h"

#include <algorithm>
#include <array>

#include "cli/commands.h"
#include "cli/network_options.h"
#include "cli/text.h"
#include "core/catalog/engineering_value.h"
#include "core/numbers/error.h"
#include "core/numbers/exact_decimal.h"
#include "core/requests/closest.h"
#include "core/scan/ordering.h"
#include "core/text/exact_number.h"
#include "core/text/number_text.h"

namespace brelune::cli {
namespace {

// Zero stands for an option of every command, so a mask must be compared with kAll before it is
// tested with &: 0 & Bit(...) is 0 and would read as serving no command.
constexpr unsigned kAll = 0;
// A mask holds the bits of the commands an option serves, and masks join with |: kSearch | kPairs
// covers search, divider and feedback.
constexpr unsigned kSearch = Bit(Command::Search);
constexpr unsigned kNearest = Bit(Command::Nearest);
constexpr unsigned kDivider = Bit(Command::Divider);
constexpr unsigned kFeedback = Bit(Command::Feedback);
constexpr unsigned kPairs = kDivider | kFeedback;  // the commands on value ranges
constexpr unsigned kNetwork = Bit(Command::Network);
constexpr unsigned kRc = Bit(Command::Rc);
constexpr unsigned kLc = Bit(Command::Lc);
constexpr unsigned kAstable = Bit(Command::Astable);
constexpr unsigned kLed = Bit(Command::Led);
constexpr unsigned kDesign = kRc | kLc | kAstable;  // the frequency tasks

// One character that no number text can hold: not a digit, a sign, an exponent letter or a
// prefix letter, so every candidate text reads back and "9k9" cannot mean two things.
char ParseSeparator(const std::string& text) {
  // Prefix letters are left to PrefixSpelledAs below, so this list and the prefixes are not to be
  // kept in step by hand.
  constexpr std::string_view kNumberCharacters = "0123456789+-eE";
  // A text that is not exactly one byte long becomes 0, which the lower bound then refuses; é, two
  // bytes in UTF-8, ends here. The cast keeps a byte above 0x7F from turning negative where char
  // is signed.
  const auto c = text.size() == 1 ? static_cast<unsigned char>(text[0]) : 0;
  // The bounds keep printable ASCII without the space: a tab, a space and 0x7F fail them, a comma
  // passes.
  const bool usable = c > ' ' && c < 0x7F &&
                      kNumberCharacters.find(static_cast<char>(c)) == std::string_view::npos &&
                      !PrefixSpelledAs(text, kAfterNumber);
  if (!usable) {
    throw UsageError("séparateur décimal incorrect : " + Quoted(text) +
                     " (un seul caractère, ni chiffre, ni signe, ni e, ni préfixe)");
  }
  return static_cast<char>(c);
}

Operation ParseOperation(const std::string& text) {
  // The lookup comes first; the list of words is built for the message alone, from kOperations, so
  // an operation added there shows up in the error without a change here.
  if (const auto operation = OperationFromWord(text)) return *operation;
  std::string words;  // "product, parallel ou sum"
  for (std::size_t i = 0; i < kOperations.size(); ++i) {
    // The last word takes " ou ", the ones before it a comma: with three entries, i = 1 gives ", "
    // since 2 < 3, and i = 2 gives " ou " since 3 < 3 is false.
    if (i > 0) words += i + 1 < kOperations.size() ? ", " : " ou ";
    words += kOperations[i]->word;
  }
  throw UsageError("opération inconnue : " + Quoted(text) + " (" + words + ")");
}

// The window's box gives 0 or more; a negative tolerance would only turn the window inside
// out. A decimal is read with "." or "," whatever the separator, being a percentage alone.
std::string ParseTolerance(const std::string& text) {
  // What counts here is whether ReadTolerance succeeds. Its two readings are dropped and the text
  // is what gets stored, so the number has to be read again where it is used.
  const bool usable = ReadTolerance(text).has_value();
  if (!usable) {
    throw UsageError("tolérance incorrecte : " + Quoted(text) +
                     " (un nombre de pour cent, 0 ou plus, comme 5 ou 0.5)");
  }
  return text;
}

// A part's tolerance in percent: a decimal from 0 up to, not including, 100 (a part may not
// reach 0), with "." or "," as the separator; kept as typed for exact reading later.
std::string ParsePercent(std::string_view option, const std::string& text) {
  // --separator has no part in this reading, so the result does not depend on whether that option
  // came earlier or later on the line. The comma is tried when the point gives nothing.
  std::optional<ExactDecimal> value = ReadExactNumber(text, '.');
  if (!value) value = ReadExactNumber(text, ',');
  // The missing value is tested first, before it is dereferenced. The comparison is exact: 99.999
  // passes, while 100 fails because 100 < 100 is false.
  if (!value || value->Sign() < 0 || !(*value < ExactDecimal::FromInteger(100))) {
    throw UsageError("tolérance de composant incorrecte pour " + std::string(option) + " : " +
                     Quoted(text) + " (un pourcentage de 0 à moins de 100 : 5, 1, 0.5)");
  }
  return text;
}

// Same reading and bounds as ParsePercent, with 0 as a valid answer and 100 refused. The text is
// returned rather than the number, so a stored value has passed this check but must still be read.
std::string ParseMinEffect(const std::string& text) {
  std::optional<ExactDecimal> value = ReadExactNumber(text, '.');
  if (!value) value = ReadExactNumber(text, ',');
  if (!value || value->Sign() < 0 || !(*value < ExactDecimal::FromInteger(100))) {
    throw UsageError("effet minimal incorrect pour --min-effect : " + Quoted(text) +
                     " (un pourcentage de 0 à moins de 100 : 1, 0.5, 0)");
  }
  return text;
}

// The words are compared exactly, case included: "JSON" or an empty text is refused rather than
// falling back to the table.
Format ParseFormat(const std::string& text) {
  if (text == "table") return Format::Table;
  if (text == "tsv") return Format::Tsv;
  if (text == "json") return Format::Json;
  if (text == "csv") return Format::Csv;
  throw UsageError("format inconnu : " + Quoted(text) + " (table, tsv, csv ou json)");
}

// Keys come back in the order typed, repeats included: "b,a" gives ValB, then ValA. The order
// carries meaning, since the option's help promises one sort per column in turn, which leaves the
// last key as the main one.
std::vector<ResultColumn> ParseSortKeys(const std::string& text) {
  std::vector<ResultColumn> columns;
  std::size_t start = 0;
  while (true) {
    const auto comma = text.find(',', start);
    // On the last key, comma is npos and the length npos - start is more than what remains, so
    // substr stops at the end. An empty key, from an empty text or a doubled comma, matches no
    // name and is refused.
    const auto key = std::string_view(text).substr(start, comma - start);
    if (key == "value") {
      columns.push_back(ResultColumn::Resultat);
    } else if (key == "a") {
      columns.push_back(ResultColumn::ValA);
    } else if (key == "b") {
      columns.push_back(ResultColumn::ValB);
    } else {
      throw UsageError("clé de tri inconnue : " + Quoted(key) + " (value, a ou b)");
    }
    if (comma == std::string::npos) return columns;
    // After a trailing comma start equals the length of the text, a position substr accepts; the
    // next turn then sees an empty key and throws.
    start = comma + 1;
  }
}

// A whole number of pairs, digits only.
std::size_t ParseClosest(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) {
    // The limit is tested before the multiplication, so count stays at or below 10 * kMaxClosest +
    // 9 however many digits follow, and a very long number cannot wrap round to an acceptable one.
    if (c < '0' || c > '9' || count > kMaxClosest) {
      // Zero marks a refused text, and the range test below throws for it as it does for "0" or an
      // empty text. For "12x", count goes 1, 12, then 0.
      count = 0;
      break;
    }
    count = count * 10 + static_cast<std::size_t>(c - '0');
  }
  // The upper bound is needed again here: the last digit can take count over the limit with no
  // character left to trigger the test inside the loop.
  if (count < 1 || count > kMaxClosest) {
    throw UsageError("nombre de paires incorrect : " + Quoted(text) + " (un entier de 1 à " +
                     std::to_string(kMaxClosest) + ")");
  }
  return count;
}

// A single prefix is used as both bounds: "k" gives low and high "k", while "u:k" gives "u" and
// "k". The fields of side are written after both checks, so a refused text leaves them as they
// were.
void ParseUnits(const std::string& text, SideOptions& side) {
  const auto colon = text.find(':');
  const std::string low = text.substr(0, colon);
  const std::string high = colon == std::string::npos ? low : text.substr(colon + 1);
  const auto lo = PrefixIndex(low);
  const auto hi = PrefixIndex(high);
  if (!lo || !hi) {
    // When both bounds are unknown the low one is quoted, so the message names one word at a time.
    throw UsageError("préfixe inconnu : " + Quoted(!lo ? low : high) +
                     " (p, n, u, µ, m, 1, k ou M ; BAS:HAUT ou un seul)");
  }
  // Indices follow the order p n u m 1 k M, so comparing them compares sizes: M:k is refused, and
  // k:k is a valid range of one prefix.
  if (*lo > *hi) {
    throw UsageError("plage de préfixes inversée : " + Quoted(text) + " (BAS:HAUT, de p à M)");
  }
  side.unit_low = *lo;
  side.unit_high = *hi;
  // The bounds alone cannot tell a typed range from a default one: k:k asked for looks the same as
  // the default k:k of --a-units.
  side.units_given = true;
}

using V = const std::string&;

// An entry gives, in order: name, short alias, mask of commands, name of the value, storing
// function, help text. An empty value name makes a flag, for which ParseArguments refuses "=...".
// An empty help text marks an option described under a related one, as --b is under --a. The
// functions capture nothing and write to the Options they are given. A new entry needs a name and
// an alias not used above it, since FindOption stops at the first match.
constexpr std::array kOptions = {
    OptionSpec{"--liste", "", kAll, "DOSSIER",
               [](Options& o, V v) {
                 // An empty value does get this far, from "--liste=" or an empty argument, because
                 // ParseArguments checks that a value is present, not what it holds.
                 if (v.empty()) throw UsageError("l'option --liste attend un dossier");
                 o.liste = v;
               },
               "dossier des fichiers de série (défaut : « liste » à côté du programme,\n"
               "sinon ../share/brelune/liste par rapport au programme)"},
    OptionSpec{"--separator", "", kAll, "C",
               [](Options& o, V v) { o.separator = ParseSeparator(v); },
               "séparateur décimal des nombres lus et écrits, un caractère qu'aucun\n"
               "nombre ne contient : ni chiffre, ni signe, ni e, E, ni p P n N u m k M\n"
               "(défaut : celui de la langue de l'utilisateur, LC_ALL, LC_NUMERIC ou LANG)"},
    // Taken wherever it stands before "--", ahead of any other reading.
    OptionSpec{"--help", "-h", kAll, "", [](Options& o, V) { o.help = true; },
               "cette aide ; après une commande (divider --help), l'aide de la commande"},
    OptionSpec{"--operation", "", kSearch, "OP",
               [](Options& o, V v) { o.operation = ParseOperation(v); },
               "product : A x B (défaut ; constante de temps RC) ;\n"
               "parallel : (A x B) / (A + B) (résistances en parallèle,\n"
               "condensateurs en série) ;\n"
               "sum : A + B (résistances en série, condensateurs en parallèle) ;\n"
               "ratio : B / (A + B) (pont diviseur, A en haut, B en bas) ;\n"
               "gain : 1 + A / B (gain d'un non-inverseur, réseau de contre-réaction)"},
    OptionSpec{"--tolerance", "", kSearch | kPairs | kNetwork | kDesign, "N",
               [](Options& o, V v) { o.tolerance = ParseTolerance(v); },
               "écart permis en pour cent, 0 ou plus, décimal permis (0.5) ; défaut 10\n"
               "pour la recherche simple ; avec --closest sans --tolerance, et pour\n"
               "divider, feedback et network sans --tolerance, aucune limite"},
    OptionSpec{"--a", "", kSearch | kPairs, "SERIE", [](Options& o, V v) { o.a.series = v; },
               "série du côté A (défaut : la première listée pour search, E24 pour\n"
               "divider et feedback) ; --b de même pour B"},
    OptionSpec{"--b", "", kSearch | kPairs, "SERIE", [](Options& o, V v) { o.b.series = v; }, ""},
    OptionSpec{"--a-units", "", kSearch, "BAS:HAUT", [](Options& o, V v) { ParseUnits(v, o.a); },
               "préfixes parcourus pour A, de BAS à HAUT dans l'ordre\n"
               "p n u m 1 k M ; un seul préfixe vaut BAS:BAS (défaut k:k) ;\n"
               "--b-units de même pour B"},
    OptionSpec{"--b-units", "", kSearch, "BAS:HAUT", [](Options& o, V v) { ParseUnits(v, o.b); },
               ""},
    OptionSpec{"--a-values", "", kSearch, "BAS:HAUT", [](Options& o, V v) { o.a.values = v; },
               "plage des valeurs candidates de A, écrites comme les affiche\n"
               "« candidates » avec le même séparateur (défaut : toute la liste) ;\n"
               "--b-values de même pour B"},
    OptionSpec{"--b-values", "", kSearch, "BAS:HAUT", [](Options& o, V v) { o.b.values = v; }, ""},
    OptionSpec{"--sort", "", kSearch, "CLES",
               [](Options& o, V v) { o.sort_columns = ParseSortKeys(v); },
               "value, a ou b, séparés par des virgules : après le classement par\n"
               "valeur combinée, reclasse par chaque colonne tour à tour, comme un\n"
               "clic sur son en-tête (un clic sur la colonne déjà choisie ne fait rien)"},
    OptionSpec{"--closest", "", kSearch | kPairs | kNetwork | kDesign, "N",
               [](Options& o, V v) { o.closest = ParseClosest(v); },
               "les N paires (1 à 1000000) dont la combinaison est la plus proche de\n"
               "VALEUR, la plus proche d'abord, parmi toutes les paires (avec\n"
               "--tolerance, parmi celles à |R - V| <= T % de |V|) ; distances exactes\n"
               "en décimal, à distance égale l'ordre de la recherche ; 10 par défaut\n"
               "pour divider, feedback et network (des réseaux)"},
    OptionSpec{"--distinct", "", kSearch | kPairs, "", [](Options& o, V) { o.distinct = true; },
               "une paire dont les deux valeurs, dans un ordre ou dans l'autre, sont\n"
               "celles d'une paire déjà trouvée est laissée de côté (2.2k + 4.7k et\n"
               "4.7k + 2.2k comptent une fois) ; avec ou sans --closest"},
    OptionSpec{"--deviation", "", kSearch, "", [](Options& o, V) { o.deviation = true; },
               "ajoute la colonne Écart (toujours là avec --closest)"},
    OptionSpec{"--series", "", kSearch | kNearest | kPairs | kNetwork | kLed, "SERIE",
               [](Options& o, V v) { o.nearest.series = v; },
               "la série où chercher (obligatoire pour nearest) ; pour divider,\n"
               "feedback et network, celle des composants (défaut E24) ; pour search,\n"
               "celle des deux côtés avec --range, --a-range ou --b-range"},
    OptionSpec{"--units", "", kNearest, "BAS:HAUT",
               [](Options& o, V v) { ParseUnits(v, o.nearest); },
               "préfixes parcourus, comme --a-units (défaut p:M, les sept)"},
    OptionSpec{"--parts", "", kNetwork, "N",
               [](Options& o, V v) { o.network.parts = ParseNetworkParts(v); },
               "jusqu'à N composants par réseau, 2, 3 ou 4 (défaut 3) : un réseau de\n"
               "moins de composants plus proche passe devant"},
    OptionSpec{"--per-count", "", kNetwork, "", [](Options& o, V) { o.network.per_count = true; },
               "le meilleur réseau de chaque nombre de composants, de 1 à --parts ; dit\n"
               "quand moins de composants tombent déjà juste"},
    OptionSpec{"--exactly", "", kNetwork, "", [](Options& o, V) { o.network.exactly = true; },
               "seulement des réseaux d'exactement N composants"},
    OptionSpec{"--shapes", "", kNetwork, "FORMES",
               [](Options& o, V v) { o.network.families = ParseShapeFamilies(v); },
               "series, parallel, mixed, séparés par des virgules (défaut : les trois) ;\n"
               "un composant seul appartient à toutes"},
    OptionSpec{"--capacitors", "", kNetwork, "", [](Options& o, V) { o.network.capacitors = true; },
               "des condensateurs : en parallèle ils s'ajoutent, en série produit sur\n"
               "somme ; le texte garde + pour série et // pour parallèle ; --range\n"
               "vaut alors 1p:10m par défaut"},
    OptionSpec{"--stock", "", kSearch | kNearest | kPairs | kNetwork | kLed, "FICHIER",
               [](Options& o, V v) { o.stock = v; },
               "les valeurs en stock, à la place des séries : une par ligne (4k7, 4.7k,\n"
               "100n), suivie ou non du nombre de pièces (sans nombre : autant qu'il\n"
               "faut ; 0 : aucune) ; # commence un commentaire ; --range pour network,\n"
               "divider et feedback (avec --a-range, --b-range), --units, --a-units,\n"
               "--b-units et --a-values, --b-values (valeurs écrites sans préfixe :\n"
               "4700) pour search et nearest les restreignent ; une paire d'une même\n"
               "valeur en demande deux"},
    OptionSpec{"--format", "", kSearch | kNearest | kPairs | kNetwork | kDesign | kLed, "F",
               [](Options& o, V v) { o.format = ParseFormat(v); },
               "table (défaut), tsv, csv ou json ; csv pour un tableur : virgules,\n"
               "guillemets au besoin, chaque valeur en texte (4.7k) puis en nombre (4700)"},
    OptionSpec{"--vin", "", kDivider, "TENSION", [](Options& o, V v) { o.source = v; },
               "tension d'entrée du pont diviseur (obligatoire) : 12, 3V3, 1.25V, 800m"},
    OptionSpec{"--vref", "", kFeedback, "TENSION", [](Options& o, V v) { o.source = v; },
               "tension de référence du régulateur (obligatoire) : 0.8, 1V25"},
    OptionSpec{"--range", "", kSearch | kPairs | kNetwork, "BAS:HAUT",
               [](Options& o, V v) { o.range = v; },
               "valeurs des deux côtés, bornes comprises, écrites comme VALEUR\n"
               "(1k:1M, 4k7:100k ; défaut 1:10M) ; --a-range et --b-range pour un côté\n"
               "de search, divider et feedback ; pour network, les valeurs des\n"
               "composants ; pour search, à la place de --a-units et --a-values, avec\n"
               "--closest N ou une tolérance de composant : chaque côté prend les\n"
               "valeurs de sa série (--a, --b ou --series, défaut E24) dans sa plage\n"
               "(une valeur seule, --b-range 240, ne prend qu'elle, pour chaque plage)"},
    OptionSpec{"--a-range", "", kSearch | kPairs, "BAS:HAUT",
               [](Options& o, V v) { o.a_range = v; }, ""},
    OptionSpec{"--b-range", "", kSearch | kPairs, "BAS:HAUT",
               [](Options& o, V v) { o.b_range = v; }, ""},
    OptionSpec{"--total", "", kPairs, "BAS:HAUT", [](Options& o, V v) { o.total = v; },
               "ne garde que les paires dont R1 + R2 est dans la plage (charge du\n"
               "pont, courant du réseau) ; fait partie de la recherche"},
    OptionSpec{"--every-decade", "", kPairs, "", [](Options& o, V) { o.every_decade = true; },
               "montre aussi le même rapport à une autre puissance de dix (2.4k/910 et\n"
               "24k/9.1k) ; sinon une seule paire, celle dont R1 + R2 est le plus près\n"
               "du milieu géométrique de --total, ou à défaut des plages"},
    OptionSpec{"--part-tolerance", "", kSearch | kPairs | kNetwork | kDesign, "PCT",
               [](Options& o, V v) { o.part_tolerance = ParsePercent("--part-tolerance", v); },
               "tolérance des deux composants en pour cent : chaque ligne gagne la\n"
               "valeur la plus basse et la plus haute (et leurs écarts) quand chaque\n"
               "composant est n'importe où dans sa tolérance ; un fichier de série ne\n"
               "dit rien de la tolérance (défaut 0) : en général E24 5, E96 1,\n"
               "E192 0.5 ; --a-tolerance et --b-tolerance pour un côté"},
    OptionSpec{"--min-effect", "", kSearch | kNetwork, "PCT",
               [](Options& o, V v) { o.min_effect = ParseMinEffect(v); },
               "écarte les réponses où un composant change la valeur de moins de PCT %\n"
               "quand on l'ôte (court-circuité en série, ouvert en parallèle) : network\n"
               "par défaut à la tolérance des composants, ou 1 ; search --closest\n"
               "(somme, produit sur somme) seulement si donné ; 0 garde tout"},
    OptionSpec{"--a-tolerance", "", kSearch | kPairs, "PCT",
               [](Options& o, V v) { o.a_tolerance = ParsePercent("--a-tolerance", v); }, ""},
    OptionSpec{"--b-tolerance", "", kSearch | kPairs, "PCT",
               [](Options& o, V v) { o.b_tolerance = ParsePercent("--b-tolerance", v); }, ""},
    OptionSpec{"--vref-tolerance", "", kFeedback, "PCT",
               [](Options& o, V v) { o.vref_tolerance = ParsePercent("--vref-tolerance", v); },
               "tolérance de la tension de référence en pour cent"},
    OptionSpec{"--vin-tolerance", "", kDivider, "PCT",
               [](Options& o, V v) { o.vin_tolerance = ParsePercent("--vin-tolerance", v); },
               "tolérance de la tension d'entrée en pour cent : la plage de chaque\n"
               "ligne la compte avec celle des composants"},
    OptionSpec{"--load", "", kDivider, "R", [](Options& o, V v) { o.load = v; },
               "une charge R aux bornes de R2 (l'entrée qui lit Vout) :\n"
               "Vout = VIN x (R2 // R) / (R1 + R2 // R) ; le rapport dépend alors des\n"
               "valeurs, chaque paire est une réponse"},
    OptionSpec{"--max-current", "", kDivider, "I", [](Options& o, V v) { o.max_current = v; },
               "ne garde que les paires dont le courant tiré de l'entrée,\n"
               "VIN / (R1 + R2), ou VIN / (R1 + R2 // R) avec --load, est au plus I\n"
               "(1m, 100u)"},
    OptionSpec{"--adj", "", kFeedback, "", [](Options& o, V) { o.adjust = true; },
               "régulateur à broche ADJ : la référence aux bornes de R1 (en haut, de\n"
               "la sortie à ADJ), R2 de ADJ à la masse,\n"
               "Vout = VREF x (1 + R2 / R1) + IADJ x R2 ; sans --adj, la référence aux\n"
               "bornes de R2 (en bas, de la broche de retour à la masse)"},
    OptionSpec{"--iadj", "", kFeedback, "I", [](Options& o, V v) { o.adjust_current = v; },
               "courant de la broche ADJ, qui passe dans R2, avec --adj (défaut 0 ;\n"
               "50u pour un LM317)"},
    OptionSpec{"--min-current", "", kFeedback, "I", [](Options& o, V v) { o.min_current = v; },
               "ne garde que les paires où passe au moins I dans le pont, le courant\n"
               "qu'un régulateur réglable demande pour rester régulé : VREF / R2, ou\n"
               "VREF / R1 avec --adj (la résistance aux bornes de laquelle est la\n"
               "référence)"},
    OptionSpec{"--power", "", kPairs, "", [](Options& o, V) { o.power = true; },
               "ajoute les colonnes I (le courant de --max-current ou --min-current)\n"
               "et P R1, P R2, la puissance de chaque résistance (I² x R avec le\n"
               "courant qui la traverse)"},
    OptionSpec{"--guaranteed", "", kSearch | kPairs | kNetwork | kDesign, "",
               [](Options& o, V) { o.guaranteed = true; },
               "ne garde que les paires dont toute la plage de tolérance tient dans\n"
               "+/- --tolerance (obligatoire) de la valeur voulue, classées par leur\n"
               "pire écart"},
    OptionSpec{"--r-series", "", kRc | kAstable, "SERIE",
               [](Options& o, V v) { o.design.r_series = v; },
               "la série des résistances (défaut E24)"},
    OptionSpec{"--l-series", "", kLc, "SERIE", [](Options& o, V v) { o.design.l_series = v; },
               "la série des inductances (défaut E12)"},
    OptionSpec{"--c-series", "", kDesign, "SERIE", [](Options& o, V v) { o.design.c_series = v; },
               "la série des condensateurs (défaut E12)"},
    OptionSpec{"--r-range", "", kRc | kAstable, "BAS:HAUT",
               [](Options& o, V v) { o.design.r_range = v; },
               "les valeurs des résistances, bornes comprises, écrites comme des\n"
               "valeurs quels que soient leurs préfixes (rc : défaut 100:1M ; astable :\n"
               "1k:1M)"},
    OptionSpec{"--l-range", "", kLc, "BAS:HAUT", [](Options& o, V v) { o.design.l_range = v; },
               "les valeurs des inductances en henrys, bornes comprises (défaut 1n:10m)"},
    OptionSpec{"--c-range", "", kDesign, "BAS:HAUT", [](Options& o, V v) { o.design.c_range = v; },
               "les valeurs des condensateurs, bornes comprises (rc : défaut 100p:10u ;\n"
               "lc : 1p:10u ; astable : 100p:100u)"},
    OptionSpec{"--r-stock", "", kRc | kAstable, "FICHIER",
               [](Options& o, V v) { o.design.r_stock = v; },
               "les résistances en stock (un fichier comme pour --stock), à la place\n"
               "de leur série"},
    OptionSpec{"--l-stock", "", kLc, "FICHIER", [](Options& o, V v) { o.design.l_stock = v; },
               "les inductances en stock, à la place de leur série"},
    OptionSpec{"--c-stock", "", kDesign, "FICHIER", [](Options& o, V v) { o.design.c_stock = v; },
               "les condensateurs en stock, à la place de leur série"},
    OptionSpec{"--r-tolerance", "", kRc | kAstable, "PCT",
               [](Options& o, V v) { o.design.r_tolerance = ParsePercent("--r-tolerance", v); },
               "tolérance des résistances en pour cent, à la place de --part-tolerance"},
    OptionSpec{"--l-tolerance", "", kLc, "PCT",
               [](Options& o, V v) { o.design.l_tolerance = ParsePercent("--l-tolerance", v); },
               "tolérance des inductances en pour cent, à la place de --part-tolerance"},
    OptionSpec{"--c-tolerance", "", kDesign, "PCT",
               [](Options& o, V v) { o.design.c_tolerance = ParsePercent("--c-tolerance", v); },
               "tolérance des condensateurs en pour cent, à la place de --part-tolerance"},
    OptionSpec{"--duty", "", kAstable, "BAS:HAUT", [](Options& o, V v) { o.design.duty = v; },
               "le rapport cyclique permis, la part haute (R1 + R2) / (R1 + 2 R2) en\n"
               "pour cent, bornes comprises (défaut 50:100)"},
    OptionSpec{"--supply", "", kLed, "TENSION", [](Options& o, V v) { o.design.supply = v; },
               "tension d'alimentation (obligatoire) : 12, 5V, 3V3"},
    OptionSpec{"--vf", "", kLed, "TENSION", [](Options& o, V v) { o.design.forward = v; },
               "tension directe de la LED (obligatoire) : 2.1, 1V8"},
    OptionSpec{"--current", "", kLed, "COURANT", [](Options& o, V v) { o.design.current = v; },
               "courant voulu dans la LED (obligatoire) : 15m, 0.02"},
    OptionSpec{"--exclude", "", kSearch | kNearest | kPairs | kNetwork | kDesign | kLed, "VALEURS",
               [](Options& o, V v) {
                 // Refuses "--exclude=" at once; the content of the list waits for ExcludedValues,
                 // which needs the separator.
                 if (v.empty()) throw UsageError("l'option --exclude attend des valeurs");
                 // Adds to the lists instead of replacing them, so --exclude 4k7 --exclude 2k7
                 // leaves out both values. An option that assigns, such as --stock, keeps the last
                 // value given.
                 o.exclude.push_back(v);
               },
               "les valeurs qu'on n'a pas, séparées par des virgules (4k7,2k7) : aucune\n"
               "réponse ne les prend ; comparées exactement (4k7 écarte 4.7k, pas\n"
               "4.75k) ; pour search, avec --closest, une tolérance de composant ou --stock"},
    OptionSpec{"--one-per-decade", "", kSearch, "", [](Options& o, V) { o.one_per_decade = true; },
               "avec --closest et --operation ratio ou gain : un seul couple par\n"
               "rapport (2.4k/910 et 24k/9.1k comptent une fois), comme divider et\n"
               "feedback sans --every-decade"},
};

// The pointer leads into kOptions and stays valid for the whole run, so ParseArguments may keep it
// in `given`. The loop must go by reference: the address of a copy would be dead on return.
const OptionSpec* FindOption(std::string_view name) {
  for (const auto& option : kOptions) {
    // The alias must be tested for being empty, or an empty argument would match the first option
    // that has no alias.
    if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
  }
  return nullptr;
}

// Going through the table makes -h count as much as --help. The argument is looked up whole, so
// "--help=x" is not a help request; ParseArguments later refuses it as a flag given a value.
bool IsHelp(std::string_view arg) {
  const OptionSpec* option = FindOption(arg);
  return option != nullptr && option->name == "--help";
}

// Adds a hint to an error message and accepts nothing by itself: -5k, -.5 and -,5 look negative,
// -x and a lone hyphen do not.
bool LooksNegative(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '-' &&
         ((arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.' || arg[1] == ',');
}

// The names of the commands whose bits are in `serves`, as a message lists them.
std::string CommandNames(unsigned serves) {
  // Names follow the order of CommandSpecs. With kAll the list holds every command, which is what
  // the messages for a missing or unknown command ask for.
  std::vector<std::string_view> names;
  for (const auto& command : CommandSpecs()) {
    if (serves == kAll || (serves & Bit(command.id)) != 0) names.push_back(command.name);
  }
  return JoinedWithOu(names);
}

// The command a --help follows: the first word that is no option and no option's value.
std::optional<Command> HelpCommand(const std::vector<std::string>& args) {
  // Reads the words much as the main loop does, but refuses nothing: an unknown option is stepped
  // over alone, since the table cannot say whether it takes a value.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A command is not looked for past the marker, so "-h -- divider" asks for help without naming
    // a command.
    if (arg == "--") return std::nullopt;
    if (arg.size() >= 2 && arg[0] == '-') {
      const OptionSpec* option = FindOption(std::string_view(arg).substr(0, arg.find('=')));
      // A value in its own argument is stepped over as well, so E24 is not taken for the command
      // in "--a E24 divider --help". With "--a=E24" the value sits in the same argument and
      // nothing more is skipped.
      if (option != nullptr && !option->value.empty() && arg.find('=') == std::string::npos) ++i;
      continue;
    }
    for (const auto& command : CommandSpecs()) {
      if (command.name == arg) return command.id;
    }
    // The first word settles it: in "foo divider --help", foo names no command and the search ends
    // with none, without trying divider.
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

// Gives one number in two forms, exact and floating point, both read with the same separator, or
// nothing when neither separator yields 0 or more.
std::optional<Tolerance> ReadTolerance(const std::string& text) {
  // The number alone: the windows' grammar would allow spaces around it.
  if (text.find(' ') != std::string::npos) return std::nullopt;
  for (const char separator : {'.', ','}) {
    const auto exact = ReadExactNumber(text, separator);
    // A failed or negative reading moves on to the other separator; the function gives up after
    // both.
    if (!exact || exact->negative) continue;
    try {
      // An Error thrown here counts as a failed try with this separator, like an empty exact
      // reading, so the caller gets an empty result and not that exception.
      const long double binary = ReadNumber(text, separator);
      // Written as >= 0 rather than as a test for a negative number, the condition would also turn
      // away a NaN.
      if (binary >= 0) return Tolerance{*exact, binary};
    } catch (const Error&) {
    }
  }
  return std::nullopt;
}

// A view of the static table, not a copy: it stays valid for the whole run and keeps the order of
// the entries.
std::span<const OptionSpec> OptionSpecs() { return kOptions; }

// To be called once parsing is done, with the separator finally in force. Values come back in the
// order typed, one --exclude after another, repeats kept: "4k7,2k7" and then "10k" give 4700, 2700
// and 10000.
std::vector<ExactDecimal> ExcludedValues(const Options& options, char separator) {
  std::vector<ExactDecimal> values;
  for (const std::string& list : options.exclude) {
    std::size_t start = 0;
    while (true) {
      const auto comma = list.find(',', start);
      // The cut comes before any number is read, so a comma parts values even when it is the
      // decimal separator: "4,7k" is the two pieces 4 and 7k.
      const std::string text = list.substr(start, comma - start);
      // The commas part the values: a point also reads as the separator, as in a stock.
      auto value = ReadEngineeringValue(text, separator);
      if (!value) value = ReadEngineeringValue(text, '.');
      if (!value) {
        throw UsageError("valeur à écarter incorrecte : " + Quoted(text) +
                         " (--exclude 4k7,2k7 : des valeurs séparées par des virgules)");
      }
      values.push_back(*value);
      // The test stands after the reading, so the piece behind the last comma is kept, and a list
      // without a comma gives its one value.
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return values;
}

std::optional<int> PrefixIndex(const std::string& word) {
  // The brelune:: names the outer function, which takes the prefix itself; the one defined here
  // has the same name but takes the word as typed.
  if (const auto prefix = PrefixSpelledAs(word, kUnitWord)) return brelune::PrefixIndex(*prefix);
  return std::nullopt;
}

// Options are applied before the command is known, as they may stand in front of it, and are held
// against it in a second pass. A wrong value is therefore reported ahead of an unknown command or
// a misplaced option.
Options ParseArguments(const std::vector<std::string>& args) {
  Options options;
  // Help is looked for before the first "--"; past it, "-h" is a plain word.
  const auto options_end = std::find(args.begin(), args.end(), "--");
  // This comes ahead of the main loop so that help is given even on a line that is otherwise
  // wrong: in "divider --vin --help", the loop would take --help as the voltage.
  if (std::any_of(args.begin(), options_end, [](const std::string& a) { return IsHelp(a); })) {
    options.help = true;
    // On this path the command, the operand and the other options are left unset, so a caller must
    // look at help before anything else.
    options.help_command = HelpCommand(args);
    return options;
  }

  std::vector<std::string> words;
  // A value in Options does not say which option wrote it, so the entries met are kept here for
  // the test against the command.
  std::vector<const OptionSpec*> given;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument and a lone hyphen are words too. Once options_ended is set everything is a
    // word, even -5k or a second "--".
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // The first = parts the name from the value, so a further = belongs to the value. Without one,
    // substr takes the whole argument as the name.
    const auto equals = arg.find('=');
    const std::string_view name = std::string_view(arg).substr(0, equals);
    const OptionSpec* option = FindOption(name);
    if (option == nullptr) {
      std::string message = "option inconnue : " + Quoted(arg);
      // -5k begins like an option and fails the lookup, so the message tells how to pass it as the
      // operand.
      if (LooksNegative(arg)) message += " (une valeur négative se donne après -- : search -- -5k)";
      throw UsageError(message);
    }
    std::string value;
    // A flag never takes the next argument: in "--distinct 5k", 5k stays a word. Its function gets
    // an empty text, which it ignores.
    if (option->value.empty()) {
      if (equals != std::string::npos) {
        throw UsageError("l'option " + std::string(name) + " ne prend pas de valeur");
      }
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like: "--tolerance -5" hands "-5" to
      // ParseTolerance, which refuses it as negative. The increment keeps the loop from reading
      // the value again as a word.
      value = args[++i];
    } else {
      throw UsageError("l'option " + std::string(name) + " attend une valeur");
    }
    given.push_back(option);
    // Functions run in the order typed, which is why the last of several assignments to a field
    // stands.
    option->apply(options, value);
  }

  if (words.empty()) throw UsageError("commande manquante : " + CommandNames(kAll));
  // The command is the first word left once options and their values are taken out, so "--a E24
  // divider" and "divider --a E24" name the same one.
  const std::string& word = words[0];
  const auto commands = CommandSpecs();
  const auto command = std::find_if(commands.begin(), commands.end(),
                                    [&](const CommandSpec& c) { return c.name == word; });
  if (command == commands.end()) {
    throw UsageError("commande inconnue : " + Quoted(word) + " (" + CommandNames(kAll) + ")");
  }
  options.command = command->id;
  // A command takes one operand or none, and missing_operand tells which: when it is not empty, it
  // is also the message for a line without the operand.
  const std::size_t operands = command->missing_operand.empty() ? 0 : 1;
  if (words.size() < operands + 1) throw UsageError(std::string(command->missing_operand));
  // The command counts as a word, hence the + 1. With one operand exactly two words pass, and of
  // three or more, words[2] is the one quoted.
  if (words.size() > operands + 1)
    throw UsageError("argument en trop : " + Quoted(words[operands + 1]));
  if (operands == 1) options.operand = words[1];
  for (const OptionSpec* option : given) {
    // kAll goes first, or --separator, whose mask is 0, would be refused everywhere. For --vin
    // with feedback, the divider mask shares no bit with the command, so the message names
    // divider.
    if (option->serves == kAll || (option->serves & Bit(options.command)) != 0) continue;
    throw UsageError("l'option " + std::string(option->name) + " ne sert qu'avec " +
                     CommandNames(option->serves));
  }
  // Runs last, so the command's check sees the operand and the options complete. A command may
  // have no check.
  if (command->check) command->check(options);
  return options;
}

}  // namespace brelune::cli
