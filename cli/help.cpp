#include "cli/options.h"

namespace brelune::cli {

// The manual page packaging/brelune-cli.1 says the same; a test keeps the two in step.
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
                     (100u, 4.7k, 2.2M, 1000)

Options générales :
  --liste DOSSIER    dossier des fichiers de série (défaut : « liste » à côté du programme,
                     sinon ../share/brelune/liste par rapport au programme)
  --separator C      séparateur décimal des nombres lus et écrits, un caractère
                     (défaut : celui de la langue de l'utilisateur, LC_ALL, LC_NUMERIC ou LANG)
  -h, --help         cette aide

Options de search (avant ou après VALEUR ; « -- » termine les options) :
  --operation OP     product : A x B (défaut ; constante de temps RC) ;
                     parallel : (A x B) / (A + B) (résistances en parallèle,
                     condensateurs en série) ;
                     sum : A + B (résistances en série, condensateurs en parallèle)
  --tolerance N      écart permis en pour cent, nombre entier tel que tapé (défaut 10)
  --a SERIE          série du côté A (défaut : la première listée) ; --b de même pour B
  --a-units BAS:HAUT préfixes parcourus pour A, de BAS à HAUT dans l'ordre
                     p n u m 1 k M ; un seul préfixe vaut BAS:BAS (défaut k:k) ;
                     --b-units de même pour B
  --a-values BAS:HAUT plage des valeurs candidates de A, écrites comme les affiche
                     « candidates » avec le même séparateur (défaut : toute la liste) ;
                     --b-values de même pour B
  --sort CLES        value, a ou b, séparés par des virgules : après le classement par
                     valeur combinée, reclasse par chaque colonne tour à tour, comme un
                     clic sur son en-tête (un clic sur la colonne déjà choisie ne fait rien)
  --format F         table (défaut), tsv ou json

Préfixes :
  p 1e-12, n 1e-9, u 1e-6, m 1e-3, k 1e3, M 1e6.
  Après VALEUR : p P n N u µ m k M ; m vaut milli et M méga, K et U sont refusés.
  Dans --a-units et --b-units : p n u m 1 k M, où 1 veut dire sans préfixe et µ vaut u.

Sortie de search : les en-têtes (la colonne de classement entre tirets : -Resultat-,
-Val A-, -Val B-), puis une ligne par paire : valeur combinée, A, B, en notation
ingénieur (4.7k, 100n). Classement décroissant ; au plus 1000 paires. En json : un objet
avec outcome (found, no_match, rejected), count, headers et rows ; chaque ligne donne
les trois textes et les trois valeurs exactes (value_exact, a_exact, b_exact).

Fichiers de série :
  Un fichier NOM.lst par série : un entier de 0 à 65535 par ligne, en général la valeur
  à trois chiffres significatifs (100, 120, 150 ...), dans l'ordre croissant ; au plus
  1000 lignes, ni ligne vide, ni espace après le nombre, ni commentaire. Pour ajouter une
  série, déposer le fichier dans le dossier des séries, ou dans un dossier à soi donné
  par --liste.

Codes de sortie :
  0   au moins une paire trouvée (et pour series, candidates)
  1   aucune paire : « Aucun résultat » sur la sortie d'erreur
  2   suffixe non reconnu (« Erreur » et le caractère refusé) ou erreur (dossier ou
      fichier illisible, ligne incorrecte, nombre incorrect, dépassement) sur la sortie
      d'erreur
  64  ligne de commande incorrecte (option, série, préfixe ou valeur inconnus)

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
  une valeur négative, avec ses propres séries :
  brelune-cli --liste ~/mes-series search --operation sum -- -5k
)";

}  // namespace brelune::cli
