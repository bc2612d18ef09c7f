// The menu texts' pass tables and the pass that rewrites them in a span of the game's text.
#include <cstring>

#include "src/localization/menu_text_hook.h"

namespace pugil {

// A button hint of the lobby lines: the white colour, the controller-button icon (a code point U+0080..U+009F,
// two bytes of UTF-8), the near-black colour and a space, then the label.
#define PUGIL_HINT(icon, label) "[color=0xFFFFFFFF]\xC2" icon "[color=0x01010101] " label

// Three rows a language, in the order English, French, German, Italian, Spanish. Matching is
// case-sensitive and by whole segment, so each spelling needs its own row. The limit on a new text
// counts bytes, not characters: "ZURÜCK ZU ARCADE" has 16 characters but 17 bytes in UTF-8, so
// "SPIEL BEENDEN" (13 bytes) leaves four to be blanked.
const MenuTextReplacement kReturnToArcadeTexts[15] = {
    {"RETURN TO ARCADE", "EXIT GAME"},
    {"Return To Xbox LIVE Arcade", "Exit Game"},
    {"Quit game and return to Xbox LIVE Arcade", "Quit game and exit"},
    {"REVENIR EN MODE ARCADE", "QUITTER LE JEU"},
    {"Retour vers Xbox LIVE Arcade", "Quitter le jeu"},
    {"Quitter la partie et revenir au Xbox LIVE Arcade", "Quitter la partie et fermer le jeu"},
    {"ZURÜCK ZU ARCADE", "SPIEL BEENDEN"},
    {"Zurück zu Xbox LIVE Arcade", "Spiel beenden"},
    {"Spiel beenden und zurück zu Xbox LIVE Arcade", "Spiel beenden und verlassen"},
    {"TORNA AD ARCADE", "ESCI DAL GIOCO"},
    {"Torna a Xbox LIVE Arcade", "Esci dal gioco"},
    {"Esci dal gioco e torna a Xbox LIVE Arcade", "Esci dal gioco e chiudi"},
    {"VOLVER A ARCADE", "SALIR DEL JUEGO"},
    {"Volver a Xbox LIVE Arcade", "Salir del juego"},
    {"Salir del juego y volver a Xbox LIVE Arcade", "Salir del juego y cerrar"},
};

// Some rows have no room to spare: "Play a Player Match on Xbox LIVE" and "Play an Online Match vs
// a friend" are both 32 bytes, so one more letter in the new text would break the length rule. The
// two spaces after "Jouer" in the French from text are part of what is compared and must stay.
const MenuTextReplacement kPlayerMatchTexts[16] = {
    {"PLAYER MATCH", "ONLINE MATCH"},
    {"Player Match", "Online Match"},
    {"Play a Player Match on Xbox LIVE", "Play an Online Match vs a friend"},
    {"Create a custom Player Match", "Create a custom Online Match"},
    {"PARTIE ENTRE AMIS", "PARTIE EN LIGNE"},
    {"Partie entre amis", "Partie en ligne"},
    {"Jouer  une partie entre amis sur Xbox LIVE", "Jouer une partie en ligne contre un ami"},
    {"FREUNDSCHAFTSMATCH", "ONLINE-MATCH"},
    {"Freundschaftsmatch", "Online-Match"},
    {"Freundschaftsmatch auf Xbox LIVE spielen", "Online-Match gegen einen Freund spielen"},
    {"PARTITA DEL GIOCATORE", "PARTITA ONLINE"},
    {"Partita del giocatore", "Partita online"},
    {"Gioca una partita del giocatore su Xbox LIVE", "Gioca una partita online contro un amico"},
    {"PARTIDA DE JUGADOR", "PARTIDA EN LÍNEA"},
    {"Partida de jugador", "Partida en línea"},
    {"Jugar una Partida de jugador en Xbox LIVE", "Jugar una partida en línea con un amigo"},
};

// Four rows a language. "Partida rápida" is 14 characters but 15 bytes, so "Buscar partida" (14
// bytes) is followed by one space, while "Find a friend's Online Match" fills the 28 bytes of its
// from text exactly.
const MenuTextReplacement kQuickMatchTexts[20] = {
    {"QUICK MATCH", "FIND MATCH"},
    {"Quick Match", "Find Match"},
    {"Join first available session", "Find a friend's Online Match"},
    {"No quick match was found. Do you wish to create a lobby?",
     "No Online Match was found. Do you wish to create one?"},
    {"PARTIE RAPIDE", "RECHERCHER"},
    {"Partie rapide", "Rechercher"},
    {"Rejoindre la première session disponible", "Trouver la partie en ligne d'un ami"},
    {"Aucune partie rapide trouvée. Créer un accueil ?", "Aucune partie trouvée. Créer un accueil ?"},
    {"SCHNELLES MATCH", "MATCH SUCHEN"},
    {"Schnelles Match", "Match suchen"},
    {"An erster verfügbarer Sitzung teilnehmen", "Online-Match eines Freundes finden"},
    {"Kein Schnelles Match gefunden. Möchtest du eine Lobby einrichten?",
     "Kein Online-Match gefunden. Möchtest du eine Lobby einrichten?"},
    {"PARTITA RAPIDA", "TROVA PARTITA"},
    {"Partita rapida", "Trova partita"},
    {"Partecipa alla prima partita disponibile", "Trova la partita online di un amico"},
    {"Nessuna partita veloce trovata. Vuoi creare una sala d'attesa?",
     "Nessuna partita online trovata. Vuoi creare una sala d'attesa?"},
    {"PARTIDA RÁPIDA", "BUSCAR PARTIDA"},
    {"Partida rápida", "Buscar partida"},
    {"Únete a la primera sesión disponible", "Busca la partida de un amigo"},
    {"No se ha encontrado ninguna partida rápida. ¿Deseas crear un punto de encuentro?",
     "No se ha encontrado ninguna partida. ¿Deseas crear un punto de encuentro?"},
};

// A row matches a whole segment of hints, so the colour tags, the icon bytes and the one to four
// spaces between hints must agree byte for byte. A hint costs 39 bytes before its label: two
// colour tags of 18, an icon of 2 and a space. Dropping "Players List" from the first row thus
// frees 3 + 39 + 12 = 54 bytes, which become spaces at the end of the segment, and "Leave Lobby"
// moves left.
const MenuTextReplacement kLobbyButtonTexts[20] = {
    {PUGIL_HINT("\x82", "Invite Player") "   " PUGIL_HINT("\x80", "Start Match") "   " PUGIL_HINT("\x84", "Players List")
         "   " PUGIL_HINT("\x81", "Leave Lobby"),
     PUGIL_HINT("\x82", "Invite Player") "   " PUGIL_HINT("\x80", "Start Match") "   " PUGIL_HINT("\x81", "Leave Lobby")},
    {PUGIL_HINT("\x82", "Invite Player") "    " PUGIL_HINT("\x84", "Players List") "    " PUGIL_HINT("\x81", "Leave Lobby"),
     PUGIL_HINT("\x82", "Invite Player") "    " PUGIL_HINT("\x81", "Leave Lobby")},
    {PUGIL_HINT("\x8B", "Select Slot") "    " PUGIL_HINT("\x83", "View Gamer Card"), ""},
    {PUGIL_HINT("\x82", "Invite Player") "  " PUGIL_HINT("\x83", "View Selected Gamer Card"),
     PUGIL_HINT("\x82", "Invite Player")},
    {PUGIL_HINT("\x82", "Inviter joueur") "    " PUGIL_HINT("\x80", "Lancer la partie") "   "
         PUGIL_HINT("\x84", "Liste des joueurs") "   " PUGIL_HINT("\x81", "Quitter l'accueil"),
     PUGIL_HINT("\x82", "Inviter joueur") "    " PUGIL_HINT("\x80", "Lancer la partie") "   "
         PUGIL_HINT("\x81", "Quitter l'accueil")},
    {PUGIL_HINT("\x82", "Inviter joueur") "  " PUGIL_HINT("\x84", "Liste des joueurs") "    "
         PUGIL_HINT("\x81", "Quitter l'accueil"),
     PUGIL_HINT("\x82", "Inviter joueur") "  " PUGIL_HINT("\x81", "Quitter l'accueil")},
    {PUGIL_HINT("\x8B", "Sélectionner l'emplacement") "   " PUGIL_HINT("\x83", "Afficher la carte du joueur"), ""},
    {PUGIL_HINT("\x82", "Inviter joueur") " " PUGIL_HINT("\x83", "Afficher la carte du joueur sélectionné"),
     PUGIL_HINT("\x82", "Inviter joueur")},
    {PUGIL_HINT("\x82", "Spieler einladen") "   " PUGIL_HINT("\x80", "Match starten") "   "
         PUGIL_HINT("\x84", "Spielerliste") "   " PUGIL_HINT("\x81", "Lobby verlassen"),
     PUGIL_HINT("\x82", "Spieler einladen") "   " PUGIL_HINT("\x80", "Match starten") "   "
         PUGIL_HINT("\x81", "Lobby verlassen")},
    {PUGIL_HINT("\x82", "Spieler einladen") "    " PUGIL_HINT("\x84", "Spielerliste") "    "
         PUGIL_HINT("\x81", "Lobby verlassen"),
     PUGIL_HINT("\x82", "Spieler einladen") "    " PUGIL_HINT("\x81", "Lobby verlassen")},
    {PUGIL_HINT("\x8B", "Slot auswählen") "   " PUGIL_HINT("\x83", "Spielerkarte anzeigen"), ""},
    {PUGIL_HINT("\x82", "Spieler einladen") "  " PUGIL_HINT("\x83", "Ausgewählte Spielerkarte anzeigen"),
     PUGIL_HINT("\x82", "Spieler einladen")},
    {PUGIL_HINT("\x82", "Invita giocatore") "   " PUGIL_HINT("\x80", "Inizia Partita") "   "
         PUGIL_HINT("\x84", "Lista giocatori") "   " PUGIL_HINT("\x81", "Esci da sala d'attesa"),
     PUGIL_HINT("\x82", "Invita giocatore") "   " PUGIL_HINT("\x80", "Inizia Partita") "   "
         PUGIL_HINT("\x81", "Esci da sala d'attesa")},
    {PUGIL_HINT("\x82", "Invita giocatore") "    " PUGIL_HINT("\x84", "Lista giocatori") "    "
         PUGIL_HINT("\x81", "Esci da sala d'attesa"),
     PUGIL_HINT("\x82", "Invita giocatore") "    " PUGIL_HINT("\x81", "Esci da sala d'attesa")},
    {PUGIL_HINT("\x8B", "Seleziona slot") "    " PUGIL_HINT("\x83", "Vedi scheda giocatore"), ""},
    {PUGIL_HINT("\x82", "Invita giocatore") " " PUGIL_HINT("\x83", "Vedi scheda giocatore selezionata"),
     PUGIL_HINT("\x82", "Invita giocatore")},
    {PUGIL_HINT("\x82", "Invitar jugador") "   " PUGIL_HINT("\x80", "Comenzar partida") "   "
         PUGIL_HINT("\x84", "Lista de jugadores") "   " PUGIL_HINT("\x81", "Salir del punto de encuentro"),
     PUGIL_HINT("\x82", "Invitar jugador") "   " PUGIL_HINT("\x80", "Comenzar partida") "   "
         PUGIL_HINT("\x81", "Salir del punto de encuentro")},
    {PUGIL_HINT("\x82", "Invitar jugador") "    " PUGIL_HINT("\x84", "Lista de jugadores") "    "
         PUGIL_HINT("\x81", "Salir del punto de encuentro"),
     PUGIL_HINT("\x82", "Invitar jugador") "    " PUGIL_HINT("\x81", "Salir del punto de encuentro")},
    {PUGIL_HINT("\x8B", "Seleccionar hueco") "    " PUGIL_HINT("\x83", "Ver tarjeta de jugador"), ""},
    {PUGIL_HINT("\x82", "Invitar jugador") "  " PUGIL_HINT("\x83", "Ver tarjeta de jugador seleccionada"),
     PUGIL_HINT("\x82", "Invitar jugador")},
};

#undef PUGIL_HINT

// Walks the span once, with `start` at the first byte of the open segment and `i` at the byte that
// may close it. Writes stay between the two, so terminators and later segments never move. For
// "QUICK MATCH" plus LF, `i` reaches 11, ten bytes of "FIND MATCH" and one space are written, and
// `start` becomes 12.
void ReplaceMenuTexts(uint8_t* text, size_t length, std::span<const MenuTextReplacement> table) {
  size_t start = 0;
  for (size_t i = 0; i < length; ++i) {
    // Only these two bytes end a segment; a CR before the LF would count as text, and the segment
    // would then equal no row.
    if (text[i] != 0 && text[i] != '\n') continue;
    const size_t segment = i - start;
    for (const MenuTextReplacement& row : table) {
      const size_t from = std::strlen(row.from);
      // Comparing the lengths first keeps memcmp inside the segment and rules out partial matches:
      // "Quick Match" does not touch a segment that merely begins with it. The empty segment
      // between two adjacent terminators matches nothing, since no from text is empty.
      if (from != segment || std::memcmp(text + start, row.from, from) != 0) continue;
      const size_t to = std::strlen(row.to);
      // Copied without its NUL, which would end the text early and split the segment for the
      // passes that follow.
      std::memcpy(text + start, row.to, to);
      // Relies on the to text being no longer than the from text. With a longer one the copy above
      // would already have overrun the terminator, and this unsigned difference would wrap round
      // to a huge count.
      std::memset(text + start + to, ' ', segment - to);
      // One row at most applies to a segment. Without the break, later rows would be compared with
      // the text just written, which can still have the right length when both texts of a row are
      // equally long.
      break;
    }
    start = i + 1;
  }
}

// The span takes its size from the array's declared bound, so a new row means raising the bound
// here and in the header. A bound above the number of rows would leave null pointers at the end,
// and strlen would be called on them.
void ReplaceReturnToArcadeTexts(uint8_t* text, size_t length) { ReplaceMenuTexts(text, length, kReturnToArcadeTexts); }

// Runs second in MenuTextHook. No to text of one table is a from text of a table that runs after
// it, so the passes do not chain; a new row should keep that true.
void ReplacePlayerMatchTexts(uint8_t* text, size_t length) { ReplaceMenuTexts(text, length, kPlayerMatchTexts); }

}  // namespace pugil
