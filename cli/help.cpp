#include "cli/options.h"

namespace brelune::cli {

const char* const kHelpText = R"(brelune-cli : cherche deux valeurs normalisées dont la combinaison approche une valeur voulue.

Usage :
  brelune-cli [--liste DOSSIER] [--separator C] series
  brelune-cli [--liste DOSSIER] [--separator C] candidates SERIE
  brelune-cli [--liste DOSSIER] [--separator C] search VALEUR [options de search]
  brelune-cli --help

Commandes :
  series             les fichiers de série (*.lst) du dossier, un par ligne, dans l'ordre
                     où ils sont proposés (ordre alphabétique sans tenir compte de la casse)
  candidates SERIE   les valeurs candidates de la série, une par ligne : chaque valeur du
                     fichier divisée par 100, puis divisée par 10, puis telle quelle
  search VALEUR      les paires (A, B) dont la combinaison tombe à +/- la tolérance de
                     VALEUR ; VALEUR est un nombre suivi au plus d'un préfixe
                     p P n N u µ m k M (100u, 4.7k, 2.2M, 1000)

Options générales :
  --liste DOSSIER    dossier des fichiers de série (défaut : « liste » à côté du programme)
  --separator C      séparateur décimal des nombres lus et écrits, un caractère
                     (défaut : celui de la langue de l'utilisateur, LC_ALL, LC_NUMERIC ou LANG)
  -h, --help         cette aide

Options de search (avant ou après VALEUR ; « -- » termine les options) :
  --operation OP     product : A x B (défaut) ; parallel : (A x B) / (A + B) ;
                     sum : A + B
  --tolerance N      écart permis en pour cent, nombre entier tel que tapé (défaut 10)
  --a SERIE          série du côté A (défaut : la première listée) ; --b de même pour B
  --a-units BAS:HAUT préfixes parcourus pour A, de BAS à HAUT dans l'ordre
                     p n u m 1 k M (1 : sans préfixe ; µ vaut u) ; un seul préfixe
                     vaut BAS:BAS (défaut k:k) ; --b-units de même pour B
  --a-values BAS:HAUT plage des valeurs candidates de A, écrites comme les affiche
                     « candidates » avec le même séparateur (défaut : toute la liste) ;
                     --b-values de même pour B
  --sort CLES        value, a ou b, séparés par des virgules : après le classement par
                     valeur combinée, reclasse par chaque colonne tour à tour, comme un
                     clic sur son en-tête (un clic sur la colonne déjà choisie ne fait rien)
  --format F         table (défaut), tsv ou json

Sortie de search : les en-têtes (la colonne de classement entre tirets : -Resultat-,
-Val A-, -Val B-), puis une ligne par paire : valeur combinée, A, B, en notation
ingénieur (4.7k, 100n). Classement décroissant ; au plus 1000 paires. En json : un objet
avec outcome (found, no_match, rejected), count, headers et rows ; chaque ligne donne
les trois textes et les trois valeurs exactes (value_exact, a_exact, b_exact).

Codes de sortie :
  0   au moins une paire trouvée (et pour series, candidates)
  1   aucune paire : « Aucun résultat » sur la sortie d'erreur
  2   suffixe non reconnu (« Erreur » et le caractère refusé) ou erreur (fichier
      illisible, ligne incorrecte, nombre incorrect, dépassement) sur la sortie d'erreur
  64  ligne de commande incorrecte (option, série, préfixe ou valeur inconnus)

Exemples :
  brelune-cli series
  brelune-cli candidates E12.lst
  brelune-cli --separator , candidates E12.lst
  brelune-cli search 10k --operation parallel --tolerance 5 --a E12.lst --b E12.lst
  brelune-cli search 100n --a E24.lst --a-units k:M --b E6.lst --b-units p:n
  brelune-cli search 1.5k --operation sum --a-units 1:k --b-units 1 --sort a,b --format tsv
  brelune-cli search 47k --a-values 1:10 --b-values 4.7 --format json
  brelune-cli --liste ~/mes-series search --operation sum -- -5k
)";

}  // namespace brelune::cli
