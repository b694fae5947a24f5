#include "cli/options.h"

namespace brelune::cli {

// The manual page packaging/brelune-cli.1 says the same; a test keeps the two in step.
const char* const kHelpText = R"(brelune-cli : cherche deux valeurs normalisées dont la combinaison approche une valeur voulue.

Usage :
  brelune-cli [--liste DOSSIER] [--separator C] series
  brelune-cli [--liste DOSSIER] [--separator C] candidates SERIE
  brelune-cli [--liste DOSSIER] [--separator C] search VALEUR [options de search]
  brelune-cli [--liste DOSSIER] [--separator C] nearest VALEUR --series SERIE [options de nearest]
  brelune-cli --help

Commandes :
  series             les fichiers de série (*.lst) du dossier, un par ligne, dans l'ordre
                     où ils sont proposés (ordre alphabétique sans tenir compte de la casse)
  candidates SERIE   les valeurs candidates de la série, une par ligne : chaque valeur du
                     fichier divisée par 100, puis divisée par 10, puis telle quelle
  search VALEUR      les paires (A, B) dont la combinaison tombe à +/- la tolérance de
                     VALEUR ; VALEUR est un nombre suivi au plus d'un préfixe
                     (100u, 4.7k, 2.2M, 1000)
  nearest VALEUR     les valeurs de la série les plus proches de VALEUR, l'une en dessous
                     (ou égale), l'autre au-dessus (ou égale), avec leur écart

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
  --closest N        les N paires (1 à 1000000) dont la combinaison est la plus proche de
                     VALEUR, la plus proche d'abord, parmi toutes celles de la tolérance
                     (sans limite de 1000) ; à distance égale, l'ordre de la recherche
  --distinct         une paire dont les deux valeurs, dans un ordre ou dans l'autre, sont
                     celles d'une paire déjà trouvée est laissée de côté (2.2k + 4.7k et
                     4.7k + 2.2k comptent une fois) ; avec ou sans --closest
  --deviation        ajoute la colonne Écart (toujours là avec --closest)
  --format F         table (défaut), tsv ou json

Options de nearest :
  --series SERIE     la série où chercher (obligatoire)
  --units BAS:HAUT   préfixes parcourus, comme --a-units (défaut p:M, les sept)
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
Avec --closest ou --deviation, une quatrième colonne Écart : (combinaison - VALEUR) /
VALEUR en pour cent, deux décimales arrondies au plus loin de zéro, signe de l'écart
exact (+0.83%, -1.20%, 0.00% pour une valeur atteinte exactement, +0.00% pour un écart
infime) ; « - » quand VALEUR vaut 0 ; en json, deviation dans chaque ligne. Avec
--closest, les lignes vont de la plus proche à la moins proche, -Écart- marque ce
classement, et --sort reclasse ensuite les N lignes.

Sortie de nearest : Valeur et Écart, la valeur en dessous puis celle au-dessus ; une
seule ligne quand VALEUR est une valeur de la série, aucune ligne du côté où il n'y a
rien. En json : value, deviation et value_exact.

Fichiers de série :
  Un fichier NOM.lst par série : un entier de 0 à 65535 par ligne, en général la valeur
  à trois chiffres significatifs (100, 120, 150 ...), dans l'ordre croissant ; au plus
  1000 lignes, ni ligne vide, ni espace après le nombre, ni commentaire. Pour ajouter une
  série, déposer le fichier dans le dossier des séries, ou dans un dossier à soi donné
  par --liste.

Codes de sortie :
  0   au moins une paire trouvée (et pour series, candidates ; pour nearest, une valeur)
  1   aucune paire (pour nearest, aucune valeur) : « Aucun résultat » sur la sortie
      d'erreur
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
  les dix paires les plus proches de 10k, deux résistances E12 en parallèle, chacune une fois :
  brelune-cli search 10k --operation parallel --a E12.lst --b E12.lst --tolerance 5 --closest 10 --distinct
    Resultat  Val A  Val B  -Écart-
    9.9k      18k    22k    -1.00%
    9.88k     12k    56k    -1.18%
    9.88k     10k    820k   -1.20%
    9.86k     10k    680k   -1.45%
    9.82k     10k    560k   -1.75%
    10.2k     12k    68k    +2.00%
    9.79k     10k    470k   -2.08%
    9.75k     10k    390k   -2.50%
    9.71k     10k    330k   -2.94%
    10.31k    15k    33k    +3.13%
  l'écart de chaque paire d'une recherche ordinaire :
  brelune-cli search 50n --operation parallel --a E6.lst --a-units n:u --b E6.lst --b-units n:u --tolerance 5 --deviation
    -Resultat-  Val A  Val B  Écart
    51.94n      68n    220n   +3.89%
    51.94n      220n   68n    +3.89%
    50n         100n   100n   +0.00%
  la valeur E24 la plus proche de 4.65k, entre 1 et 820k :
  brelune-cli nearest 4.65k --series E24.lst --units 1:k
    Valeur  Écart
    4.3k    -7.53%
    4.7k    +1.08%
  une valeur négative, avec ses propres séries :
  brelune-cli --liste ~/mes-series search --operation sum -- -5k
)";

}  // namespace brelune::cli
