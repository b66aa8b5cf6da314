// A pupil editor of its own and a read-back of its own that write the flag bytes past the
// fourth compulsory-elective row's writer.
using S = SchuelerSatz;

void ankreuzen(SchuelerSatz& s, const SchuelerSatz& lehrer, bool an, ZTeil teil)
{
    s.setZeugnisdaten(SchuelerSatz::Z_LEGASTHENIE, an ? "1" : "0"); // benannt
    s.setZeugnisdaten( // benannt
        S :: Z_LRS, QStringLiteral("1"));
    s.setZeugnisdaten(S::Z_NOTEN_WPFL, lehrer.zeugnisdaten(S::Z_NOTEN_WPFL)); // benannt
    s.setZeugnisdaten(ZTeil{48, 1}, "1"); // benannt
    s.setZeugnisdaten(ZTeil{35, 16}, QString(16, ' ')); // benannt
    s.setZeugnisdaten(ZTeil{S::Z_LRS.pos, 1}, "1"); // benannt
    s.setZeugnisdaten(teil, "1"); // benannt
    auto setze = [&](ZTeil t, const QString& w) { s.setZeugnisdaten(t, w); }; // benannt
    setze(S::Z_LRS, QStringLiteral("1")); // benannt
    s.setText(SchuelerSatz::ZEUGNISDATEN, lehrer.text(SchuelerSatz::ZEUGNISDATEN)); // benannt
    s.setBytes(S::ZEUGNISDATEN, lehrer.bytes(S::ZEUGNISDATEN)); // benannt
}

void merken(VlGlobal& g, ZeugnisKontext& k)
{
    g.ZeugnisTeile[25] = QStringLiteral("1"); // benannt
    g.ZeugnisTeile[4].replace(13, 1, QStringLiteral("1")); // benannt
    g.ZeugnisTeile[26][0] = QLatin1Char('1'); // benannt
    k.teile[4] = QString(16, ' '); // benannt
}

// The bytes reached another way: the record's bytes whole, a pointer to a setter, the parts in
// memory through a list's members, at(), a reference or a pointer, a swap, all parts at once.
void umwege(SchuelerSatz& s, VlGlobal& g, const VlGlobal& andere, QStringList& teile, QString& ersatz)
{
    QByteArray roh = s.roh();
    roh[267] = '1'; // benannt
    s.setRoh(roh);
    QByteArray daten = s.bytes(S::ZEUGNISDATEN);
    daten[47] = '1'; // benannt
    daten[S::Z_LRS.pos - 1] = '1'; // benannt
    daten.replace(48, 1, "1"); // benannt
    auto setzen = &SchuelerSatz::setZeugnisdaten; // benannt
    (s.*setzen)(S::Z_LRS, QStringLiteral("1"));
    std::invoke(&SchuelerSatz::setZeugnisdaten, s, S::Z_LEGASTHENIE, QStringLiteral("1")); // benannt
    std::invoke(&S::setText, s, S::ZEUGNISDATEN, andere.AktSchueler.text(S::ZEUGNISDATEN)); // benannt
    g.ZeugnisTeile.at(25) = QStringLiteral("1"); // benannt
    teile.replace(25, QStringLiteral("1")); // benannt
    g.ZeugnisTeile.replace(26, QStringLiteral("1")); // benannt
    QString& lrs = g.ZeugnisTeile[26]; // benannt
    lrs = QStringLiteral("1");
    auto* legasthenie = &g.ZeugnisTeile[25]; // benannt
    *legasthenie = QStringLiteral("1");
    ankreuzenMit(&g.ZeugnisTeile[26]); // benannt
    const auto spaeter = [&merk = g.ZeugnisTeile[26]] { merk = QStringLiteral("1"); }; // benannt
    std::swap(g.ZeugnisTeile[25], g.ZeugnisTeile[5]); // benannt
    qSwap(teile[26], ersatz); // benannt
    ersatz = std::exchange(g.ZeugnisTeile.at(4), QString()); // benannt
    g.ZeugnisTeile[26].swap(ersatz); // benannt
    std::swap(g.ZeugnisTeile, andere.ZeugnisTeile); // benannt
    g.ZeugnisTeile.fill(QString()); // benannt
    g.ZeugnisTeile = andere.ZeugnisTeile; // benannt
    for (QString& t : g.ZeugnisTeile) // benannt
        t.clear();
}

// Not writes of those bytes: other parts, reads, comparisons, words in comments and texts.
void anderes(SchuelerSatz& s, VlGlobal& g)
{
    s.setZeugnisdaten(S::Z_NOTEN, QString(30, '.'));
    s.setZeugnisdaten(SchuelerSatz::Z_FSABGELEGT1, "1");
    s.setZeugnisdaten(ZTeil{212, 4}, "0000");
    s.setZeugnisdaten(ZTeil{50, 1}, "3");
    s.setText(S::WAHLPFLICHTF4, QStringLiteral("WIK"));
    const QString zeilen = g.ZeugnisTeile[4];
    if (g.ZeugnisTeile[25] == QLatin1String("1"))
        melden(QStringLiteral("s.setZeugnisdaten(S::Z_LRS, 1) und ZeugnisTeile[26] = 1"));
    // s.setZeugnisdaten(S::Z_LEGASTHENIE, "1");
}

// Nor these: a reference that cannot change a part, copies and reads of the parts, other parts
// of a list, a swap of other strings, a pointer to a reader, a field setter's pointer for
// another field.
void lesen(SchuelerSatz& s, VlGlobal& g, QStringList& teile, QString& a, QString& b, QByteArray& daten)
{
    const QString& lrs = g.ZeugnisTeile[26];
    QString kopie = g.ZeugnisTeile.at(25);
    const bool gleich = g.ZeugnisTeile[25] == lrs;
    teile.replace(5, kopie);
    g.ZeugnisTeile[7] = a;
    std::swap(a, b);
    std::swap(teile[5], teile[6]);
    for (const QString& t : g.ZeugnisTeile)
        melden(t);
    auto lies = &SchuelerSatz::zeugnisdaten;
    std::invoke(&S::setText, s, S::FAMILIENNAME, a);
    const QByteArray roh = s.roh();
    const char lrs = daten[48];
    s.setRoh(roh);
    daten[50] = '3';
}

// The parts and the bytes reached past their numbers: all the parts by an alias, a pointer, a
// capture or an iterator, a loop over them by index, a part by an enumerator, a constant or as
// the last, an algorithm that writes into them, a flag byte by a name its place was given, by a
// pointer or an iterator to it and by a copy that covers it.
enum Zeugnisteil { TeilLegasthenie = 25, TeilLrs = 26 };
enum Kennzeichenbyte { LegasthenieByte = 267 };
#define LRS_BYTE 268
void weitereUmwege(SchuelerSatz& s, VlGlobal& g, const VlGlobal& andere, QStringList& teile)
{
    auto& alle = g.ZeugnisTeile; // benannt
    alle[26] = QStringLiteral("1");
    QStringList& liste = g.ZeugnisTeile; // benannt
    std::array<QString, 31>* zeiger = &g.ZeugnisTeile; // benannt
    decltype(g.ZeugnisTeile)& gleich = g.ZeugnisTeile; // benannt
    const auto spaeter = [&t = g.ZeugnisTeile] { t[25] = QStringLiteral("1"); }; // benannt
    for (auto it = g.ZeugnisTeile.begin(); it != g.ZeugnisTeile.end(); ++it) // benannt
        *it = QString();
    for (int i = 0; i < int(g.ZeugnisTeile.size()); ++i) // benannt
        g.ZeugnisTeile[i] = QString();
    for (qsizetype i = 0; i < teile.size(); ++i) // benannt
        teile[i].clear();
    g.ZeugnisTeile[TeilLrs] = QStringLiteral("1"); // benannt
    g.ZeugnisTeile[Zeugnisteil::TeilLegasthenie].clear(); // benannt
    g.ZeugnisTeile.at(TeilLrs) = QStringLiteral("1"); // benannt
    g.ZeugnisTeile.back() = QStringLiteral("1"); // benannt
    teile.last() = QStringLiteral("1"); // benannt
    teile.replace(TeilLrs, QStringLiteral("1")); // benannt
    std::fill(g.ZeugnisTeile.begin(), g.ZeugnisTeile.end(), QString()); // benannt
    std::fill_n(g.ZeugnisTeile.begin() + 25, 2, QStringLiteral("1")); // benannt
    std::copy(andere.ZeugnisTeile.begin(), andere.ZeugnisTeile.end(), g.ZeugnisTeile.begin()); // benannt
    std::ranges::fill(g.ZeugnisTeile, QString()); // benannt
    std::ranges::copy(andere.ZeugnisTeile, g.ZeugnisTeile.begin()); // benannt
    QByteArray roh = s.roh();
    const int i = 267;
    roh[i] = '1'; // benannt
    roh[LRS_BYTE] = '1'; // benannt
    roh[LegasthenieByte] = '1'; // benannt
    std::memcpy(roh.data() + 267, "11", 2); // benannt
    memcpy(roh.data() + 260, "00000000", 8); // benannt
    std::memset(roh.data() + i, '1', 1); // benannt
    char* flagge = &roh[268]; // benannt
    *flagge = '1';
    std::fill_n(roh.begin() + 267, 2, '1'); // benannt
    s.setRoh(roh);
}

// Nor these: the parts read through a const alias, an iterator or a copy, read by an index held
// in a variable, other bytes reached by their places or by names of other places.
void nurLesen(SchuelerSatz& s, const VlGlobal& g, QStringList& kopie)
{
    const auto& alle = g.ZeugnisTeile;
    for (int k = 0; k < 5; ++k)
        melden(g.ZeugnisTeile[k]);
    std::copy(g.ZeugnisTeile.begin(), g.ZeugnisTeile.end(), kopie.begin());
    const QString letzte = g.ZeugnisTeile.back();
    QByteArray roh = s.roh();
    const int j = 12;
    roh[j] = 'x';
    std::memcpy(roh.data() + 100, "abc", 3);
    std::memcpy(roh.data() + 264, "abc", 3);
    const char* lrs = roh.constData() + 268;
    s.setRoh(roh);
}
