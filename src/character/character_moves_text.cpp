/*
 * Rewrites numbered lines of the game's character moves text so that they carry the texts of Dark
 * Tavor and Savage Dask. The new content comes from a fixed table, the same for every language,
 * and from texts chosen by the language of the winner lines further down the same text. The result
 * is built in a separate string in one walk over the lines, counted from 0, and replaces the
 * original only if the whole fixed table was applied. Success also raises a flag in the state the
 * move-list patches share.
 */
#include "src/character/character_moves_text.h"

#include <map>
#include <vector>

namespace pugil::character {

namespace character_moves_text_detail {

struct FixedLine {
  size_t line;
  const char* key;  // the game's key of the line
  const char* text;
};
// The glyphs of the game's button and direction font, as UTF-8.
#define PUGIL_GLYPH(code) "\xC2" code
// Rows are found by comparing line numbers, so their order is free (38 stands between 10 and 12),
// but the numbers must be distinct. A patch counts only when all 15 were applied, so a new row
// also changes the 15 in the final check and in the returned value.
constexpr FixedLine kFixedLines[15] = {
    {2, "Tavor_Flarebolt", "Dark Tavor"},
    {3, "Tavor_RedFlarebolt", "Shadow Flarebolt"},
    {4, "Tavor_FakeFlarebolt", "Hop Kick"},
    {5, "Tavor_Risefist", "Dark Teleport (Forward)"},
    {6, "Tavor_CycloneHeel", "Dark Teleport (Back)"},
    {7, "Tavor_Super", "Doom Rush"},
    {9, "Dask_Flarebolt", PUGIL_GLYPH("\x84") "+" PUGIL_GLYPH("\x96") PUGIL_GLYPH("\x96") PUGIL_GLYPH("\x96") " or "
                          PUGIL_GLYPH("\x97") PUGIL_GLYPH("\x97") PUGIL_GLYPH("\x97")},
    {10, "Dask_Risefist", PUGIL_GLYPH("\x85") "+" PUGIL_GLYPH("\x96") PUGIL_GLYPH("\x96") PUGIL_GLYPH("\x96") " or "
                          PUGIL_GLYPH("\x97") PUGIL_GLYPH("\x97") PUGIL_GLYPH("\x97")},
    {38, "Krasko_Greenhand", PUGIL_GLYPH("\x83") "+" PUGIL_GLYPH("\x96")},
    {12, "Dask_SpecialKick1", "Savage Dask"},
    {13, "Dask_SpecialKick2", "Savage Whirlwind"},
    {14, "Dask_SpecialKick3", "Savage Slide"},
    {15, "Dask_OcerheadKick", "Savage Crescent"},
    {16, "Dask_Super", "Savage Fury"},
    {19, "Mabu_FlyingButt", PUGIL_GLYPH("\x86") "+" PUGIL_GLYPH("\x94")},
};

constexpr size_t kDarkTavorQuoteLines[5] = {39, 40, 41, 42, 43};
constexpr size_t kDarkTavorEndingLines[9] = {50, 51, 52, 53, 54, 55, 56, 58, 59};
constexpr size_t kSavageDaskQuoteLines[4] = {21, 22, 24, 25};
constexpr size_t kSavageDaskEndingLines[10] = {26, 27, 28, 29, 31, 32, 33, 34, 35, 36};

// The order matters to VezovTextLanguageOf: row 0 is the fallback and row 4 answers a bare GANA.
// The texts must hold no line feed, or the lines after them would shift to other numbers.
constexpr VezovTextLanguage kLanguages[6] = {
    {"WINS",
     {"Your light was never yours to keep.", "The shadow always wins.", "Kneel before the dark.",
      "You fought well. It changes nothing.", "I am what Tavor feared to become."},
     {"The darkness that once lived in Tavor's heart took a shape of its own.",
      "Freed from its host, it roamed the city in search of strength.", "Fighter after fighter fell before it.",
      "At last it stood before Tavor himself.", "\"You cannot lock me away again,\" it said.",
      "The two clashed until dawn broke over the rooftops.", "When the light came, only one shadow remained.",
      "No one knows which of them walked away.", "Some say the dark still waits for its next host."},
     {"Run while you still can!", "The wild answers to no one.", "Too slow, too weak, too tame.",
      "Dask was the leash. I am the beast."},
     {"Deep in the wilderness, a rage that Dask had long buried broke free.",
      "It took his face, his fists and none of his restraint.", "The tournament was nothing but a hunt.",
      "Each victory only fed the fury.", "When Dask came to stop it, the beast only laughed.",
      "Their battle shook the forest for a day and a night.", "At the end, the beast lay still.",
      "Dask walked home, but he did not walk alone.", "Something savage now stirs behind his eyes.",
      "And it is waiting."}},
    {"GAGNE",
     {"Ta lumiere ne t'a jamais appartenu.", "L'ombre gagne toujours.", "A genoux devant les tenebres.",
      "Tu t'es bien battu. Cela ne change rien.", "Je suis ce que Tavor craignait de devenir."},
     {"Les tenebres du coeur de Tavor ont pris forme.", "Liberees, elles ont erre dans la ville en quete de force.",
      "Les combattants sont tombes les uns apres les autres.", "Enfin, elles se sont dressees devant Tavor.",
      "\"Tu ne peux plus m'enfermer\", dirent-elles.", "Le combat dura jusqu'a l'aube.",
      "Au lever du jour, il ne restait qu'une ombre.", "Personne ne sait lequel est reparti.",
      "On dit que les tenebres attendent encore."},
     {"Fuis tant que tu le peux !", "La nature sauvage n'obeit a personne.", "Trop lent, trop faible, trop docile.",
      "Dask etait la laisse. Je suis la bete."},
     {"Au coeur de la nature, une rage enfouie par Dask s'est liberee.", "Elle a pris son visage, sans sa retenue.",
      "Le tournoi n'etait qu'une chasse.", "Chaque victoire nourrissait la fureur.",
      "Quand Dask vint l'arreter, la bete se mit a rire.", "Leur combat secoua la foret un jour et une nuit.",
      "A la fin, la bete ne bougeait plus.", "Dask rentra chez lui, mais pas seul.",
      "Quelque chose de sauvage brille dans ses yeux.", "Et cela attend."}},
    {"SIEGT",
     {"Dein Licht hat dir nie gehoert.", "Der Schatten siegt immer.", "Knie nieder vor der Dunkelheit.",
      "Du hast gut gekaempft. Es aendert nichts.", "Ich bin, was Tavor zu werden fuerchtete."},
     {"Die Dunkelheit in Tavors Herz nahm eigene Gestalt an.", "Befreit zog sie durch die Stadt, auf der Suche nach Kraft.",
      "Ein Kaempfer nach dem anderen fiel.", "Schliesslich stand sie vor Tavor selbst.",
      "\"Du kannst mich nicht wieder einsperren\", sagte sie.", "Sie kaempften bis zum Morgengrauen.",
      "Als es hell wurde, blieb nur ein Schatten.", "Niemand weiss, wer von beiden ging.",
      "Man sagt, die Dunkelheit wartet noch."},
     {"Lauf, solange du kannst!", "Die Wildnis gehorcht niemandem.", "Zu langsam, zu schwach, zu zahm.",
      "Dask war die Leine. Ich bin die Bestie."},
     {"Tief in der Wildnis brach eine lang begrabene Wut hervor.", "Sie nahm Dasks Gesicht, doch nicht seine Zurueckhaltung.",
      "Das Turnier war nur eine Jagd.", "Jeder Sieg naehrte die Wut.",
      "Als Dask sie aufhalten wollte, lachte die Bestie nur.", "Ihr Kampf erschuetterte den Wald einen Tag und eine Nacht.",
      "Am Ende lag die Bestie still.", "Dask ging heim, doch nicht allein.", "Etwas Wildes regt sich nun in seinen Augen.",
      "Und es wartet."}},
    {"VINCE",
     {"La tua luce non e mai stata tua.", "L'ombra vince sempre.", "Inginocchiati davanti al buio.",
      "Hai combattuto bene. Non cambia nulla.", "Sono cio che Tavor temeva di diventare."},
     {"Il buio nel cuore di Tavor prese forma.", "Libero, vago per la citta in cerca di forza.",
      "Un combattente dopo l'altro cadde.", "Infine si trovo davanti a Tavor.",
      "\"Non puoi rinchiudermi di nuovo\", disse.", "Lottarono fino all'alba.",
      "Quando venne la luce, resto solo un'ombra.", "Nessuno sa chi dei due se ne ando.",
      "Si dice che il buio aspetti ancora."},
     {"Scappa finche puoi!", "La natura non obbedisce a nessuno.", "Troppo lento, troppo debole, troppo docile.",
      "Dask era il guinzaglio. Io sono la bestia."},
     {"Nel cuore della natura, una rabbia sepolta da Dask si libero.", "Prese il suo volto, ma non il suo controllo.",
      "Il torneo fu solo una caccia.", "Ogni vittoria nutriva la furia.",
      "Quando Dask venne a fermarla, la bestia rise.", "La lotta scosse la foresta per un giorno e una notte.",
      "Alla fine la bestia giacque immobile.", "Dask torno a casa, ma non da solo.",
      "Qualcosa di selvaggio si agita nei suoi occhi.", "E sta aspettando."}},
    {"GANA",
     {"Tu luz nunca fue tuya.", "La sombra siempre gana.", "Arrodillate ante la oscuridad.",
      "Luchaste bien. No cambia nada.", "Soy lo que Tavor temia llegar a ser."},
     {"La oscuridad del corazon de Tavor tomo forma propia.", "Libre, recorrio la ciudad en busca de fuerza.",
      "Un luchador tras otro cayo.", "Al fin se planto ante el propio Tavor.",
      "\"No puedes encerrarme otra vez\", dijo.", "Lucharon hasta el amanecer.",
      "Al llegar la luz, solo quedaba una sombra.", "Nadie sabe cual de los dos se marcho.",
      "Dicen que la oscuridad aun espera."},
     {"Corre mientras puedas!", "Lo salvaje no obedece a nadie.", "Demasiado lento, debil y manso.",
      "Dask era la correa. Yo soy la bestia."},
     {"En lo profundo de la selva, una furia enterrada por Dask se libero.", "Tomo su rostro, pero no su control.",
      "El torneo fue solo una caceria.", "Cada victoria alimentaba la furia.",
      "Cuando Dask fue a detenerla, la bestia rio.", "Su lucha sacudio el bosque un dia y una noche.",
      "Al final, la bestia quedo inmovil.", "Dask volvio a casa, pero no solo.",
      "Algo salvaje se agita ahora en sus ojos.", "Y esta esperando."}},
    {"VENCE",
     {"Sua luz nunca foi sua.", "A sombra sempre vence.", "Ajoelhe-se diante da escuridao.",
      "Voce lutou bem. Nao muda nada.", "Sou o que Tavor temia se tornar."},
     {"A escuridao no coracao de Tavor ganhou forma propria.", "Livre, vagou pela cidade em busca de forca.",
      "Um lutador apos o outro caiu.", "Por fim, ficou diante do proprio Tavor.",
      "\"Voce nao pode me prender de novo\", disse.", "Lutaram ate o amanhecer.",
      "Quando veio a luz, restava apenas uma sombra.", "Ninguem sabe qual dos dois partiu.",
      "Dizem que a escuridao ainda espera."},
     {"Corra enquanto pode!", "O selvagem nao obedece a ninguem.", "Lento demais, fraco demais, manso demais.",
      "Dask era a coleira. Eu sou a fera."},
     {"No fundo da mata, uma furia enterrada por Dask se libertou.", "Tomou seu rosto, mas nao seu controle.",
      "O torneio foi apenas uma cacada.", "Cada vitoria alimentava a furia.",
      "Quando Dask veio dete-la, a fera riu.", "A luta sacudiu a floresta por um dia e uma noite.",
      "No fim, a fera ficou imovel.", "Dask voltou para casa, mas nao sozinho.",
      "Algo selvagem agora se agita em seus olhos.", "E esta esperando."}},
};

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The size check comes first because the subtraction would wrap for a text shorter than the
  // suffix.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Line k's start offset, or npos when the text has no k-th line feed.
size_t LineStart(std::string_view text, size_t k) {
  size_t at = 0;
  for (size_t i = 0; i < k; ++i) {
    at = text.find('\n', at);
    if (at == std::string_view::npos) return at;
    ++at;
  }
  return at;
}

}  // namespace character_moves_text_detail

// The local static is built once, on the first call, even when several threads arrive together.
// The atomic flags can then be read and set across threads without a lock.
MoveListPatchState& MoveListPatch() {
  static MoveListPatchState state;
  return state;
}

// Only the ending counts, so the name in front doesn't matter: TAVOR GAGNE gives French. An
// unknown ending gives English.
const VezovTextLanguage& VezovTextLanguageOf(std::string_view winner_text) {
  namespace d = character_moves_text_detail;
  if (d::EndsWith(winner_text, "WINS")) return d::kLanguages[0];
  // Apart from GANA, the suffixes tried here have five letters, so a text of four characters or
  // fewer could match only GANA, which the last line compares as a whole.
  if (winner_text.size() > 4) {
    for (size_t i = 1; i < 6; ++i) {
      if (d::EndsWith(winner_text, d::kLanguages[i].suffix)) return d::kLanguages[i];
    }
    return d::kLanguages[0];
  }
  return winner_text == "GANA" ? d::kLanguages[4] : d::kLanguages[0];
}

std::string GetTextLine(std::string_view text, size_t k) {
  const size_t start = character_moves_text_detail::LineStart(text, k);
  if (start == std::string_view::npos || start >= text.size()) return {};
  // Stops at a carriage return or a line feed, whichever comes first; a last line with neither
  // runs to the end of the text.
  const size_t end = text.find_first_of("\r\n", start);
  return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string InsertBeforeFirst(std::string_view text, std::string_view marker, std::string_view piece) {
  std::string out(text);
  // "TAVOR WINS" with the marker "TAVOR" and the piece "DARK " becomes "DARK TAVOR WINS".
  const size_t at = out.find(marker);
  out.insert(at == std::string::npos ? 0 : at, piece);
  return out;
}

uint32_t PatchCharacterMovesText(std::string& text) {
  namespace d = character_moves_text_detail;
  std::map<size_t, std::string> replacements;
  // A text too short to hold one of these lines gives an empty string. The replacements made from
  // it are then left out, while the fixed lines can still be applied.
  const std::string tavor = GetTextLine(text, 1516);
  const std::string dask = GetTextLine(text, 1520);
  const std::string quote = GetTextLine(text, 1123);
  if (!tavor.empty()) {
    // The winner line serves twice: with the prefix it becomes the new fighter's winner text, and
    // its ending selects the language of the quotes and the narration.
    replacements[11] = InsertBeforeFirst(tavor, "TAVOR", "DARK ");
    const VezovTextLanguage& language = VezovTextLanguageOf(tavor);
    for (size_t i = 0; i < 5; ++i) replacements[d::kDarkTavorQuoteLines[i]] = language.dark_tavor_quotes[i];
    for (size_t i = 0; i < 9; ++i) replacements[d::kDarkTavorEndingLines[i]] = language.dark_tavor_ending[i];
  }
  if (!dask.empty()) {
    replacements[20] = InsertBeforeFirst(dask, "DASK", "SAVAGE ");
    const VezovTextLanguage& language = VezovTextLanguageOf(dask);
    for (size_t i = 0; i < 4; ++i) replacements[d::kSavageDaskQuoteLines[i]] = language.savage_dask_quotes[i];
    for (size_t i = 0; i < 10; ++i) replacements[d::kSavageDaskEndingLines[i]] = language.savage_dask_ending[i];
  }
  // Adjacent literals join before the + operators run, so everything after the quote is one
  // literal. A glyph is two bytes: C2 81 is the UTF-8 form of U+0081.
  if (!quote.empty()) replacements[18] = "(" + quote + ") " PUGIL_GLYPH("\x81") "+" PUGIL_GLYPH("\x97");

  std::string rebuilt;
  rebuilt.reserve(text.size() + 4096);
  bool rewrite = false;
  uint32_t fixed = 0;
  size_t at = 0;
  // Stopping at the size means that a final line feed doesn't open another, empty line.
  for (size_t line = 0; at < text.size(); ++line) {
    const size_t feed = text.find('\n', at);
    const size_t end = feed == std::string::npos ? text.size() : feed;
    // For an empty line text[end - 1] would lie before the line, hence the test of `end > at`. In
    // "ab\r\n" both feed and end are 3, and the content is the two bytes "ab".
    const bool carriage = end > at && text[end - 1] == '\r';
    const std::string_view content(text.data() + at, end - at - (carriage ? 1 : 0));
    if (line == 1) rewrite = content == "// Tavor's Moves";
    const d::FixedLine* fixed_line = nullptr;
    for (const d::FixedLine& candidate : d::kFixedLines) {
      if (candidate.line == line) fixed_line = &candidate;
    }
    if (rewrite && fixed_line != nullptr) {
      rebuilt += fixed_line->text;
      ++fixed;
    } else if (const auto found = replacements.find(line); rewrite && found != replacements.end()) {
      rebuilt += found->second;
    } else {
      rebuilt += content;
    }
    // Line ends are put back as they were found, and a last line without a line feed doesn't gain
    // one.
    if (carriage) rebuilt += '\r';
    if (feed == std::string::npos) break;
    rebuilt += '\n';
    at = feed + 1;
  }
  // The highest fixed line is 38, so a text of fewer than 39 lines is refused here even with the
  // marker present. Up to this point `text` is untouched.
  if (fixed != 15) return 0;
  text = std::move(rebuilt);
  MoveListPatch().moves_text_patched.store(true);
  return 15;
}

#undef PUGIL_GLYPH

}  // namespace pugil::character
