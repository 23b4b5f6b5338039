// The three entry windows of the desktop as a table: their controls in the
// tab cycle order, with the windows' object names as ids, the starting
// values, what データ入力 and each button asks of the session, and the
// help. Only the window shown is in the document, so each id names one
// control.

export const kWindows = {
  Tenki1: {
    caption: '気象データの入力',
    tab: 'tabTenki1',
    fields: [
      ['Huukou', 'list', '風　向', 'directions'],
      ['Huuryoku', 'box', '風力'],
      ['Tenki', 'list', '天　気', 'weathers'],
      ['Kiatu', 'box', '気圧'],
      ['Ondo', 'box', '気温'],
    ],
    initial: { Huukou: 7, Huuryoku: '0', Tenki: 0, Kiatu: '1013', Ondo: '20' },
    put: (session, row, v) =>
      session.putStation(row, {
        direction: v.Huukou,
        force: v.Huuryoku,
        weather: v.Tenki,
        pressure: v.Kiatu,
        temperature: v.Ondo,
      }),
    buttons: [],
    list: 'stations',
    report: 'station',
    menu: 'cntTenki',
    // The list of stations: a name typed finds its row, Enter goes on to
    // the report.
    search: true,
    help: [
      ' 「各地の天気」の説明 ',
      [
        'マウスや指を使うとき',
        '　　風向、天気を選び、風力、気圧、気温を入れるか［－］［＋］で変えて',
        '　　「データ入力」を押すと入力されます。',
        '',
        'キーボードから入力するとき',
        '　　［ＴＡＢ］キーを押すと次の項目に移ります。',
        '　　(SHIFT+TABで前の項目に戻ります)',
        '　　風向、天気はカーソルキーで選んで［ＴＡＢ］',
        '　　風力、気圧、気温は数値を入力して［ＴＡＢ］',
        '　　「データ入力」のところで「リターン」キーを押すと入力。',
        '　　なれるとキーボードからのほうが速いです。',
        '',
        '入力してある行で「データ入力」を押すと変更されます。',
        'データがないときには地名を選んでとばして下さい。',
        '地点の一覧で地名の最初の文字を打つか、「地点名」に入れるとその地点を選びます。',
      ],
    ],
  },
  Kaiyou1: {
    caption: '船舶からの報告データの入力',
    tab: 'tabKaiyou1',
    fields: [
      ['Hokui', 'box', '北緯'],
      ['Toukei', 'box', '東経'],
      ['Huukou', 'list', '風　向', 'directions'],
      ['Huuryoku', 'box', '風力'],
      ['Tenki', 'list', '天　気', 'weathers'],
      ['Kiatu', 'box', '気圧'],
    ],
    initial: { Huukou: 7, Huuryoku: '0', Tenki: 0, Kiatu: '1013', Hokui: '34', Toukei: '135' },
    put: (session, row, v) =>
      session.putShip(row, {
        latitude: v.Hokui,
        longitude: v.Toukei,
        direction: v.Huukou,
        force: v.Huuryoku,
        weather: v.Tenki,
        pressure: v.Kiatu,
      }),
    buttons: [['cmdDelete', '削除', 'd', (session, row) => session.deleteShip(row)]],
    list: 'ships',
    report: 'ship',
    menu: 'cntSenpaku',
    help: [
      ' 「船舶、海洋ブイからの報告」の説明 ',
      [
        'マウスや指を使うとき',
        '　　数値を入れるか［－］［＋］で変えて「データ入力」を押すと入力されます。',
        '',
        'キーボードから入力するとき',
        '　　［ＴＡＢ］キーを押すと次の項目に移ります。',
        '　　(SHIFT+TABで前の項目に戻ります）',
        '　　北緯、東経、気圧は数値を入力して［ＴＡＢ］',
        '　　風向、天気はカーソルキーで選んで［ＴＡＢ］',
        '　　「データ入力」のところで「リターン」キーを押すと入力。',
        '　　なれるとキーボードからのほうが速いです。',
        '',
        '「削除」で現在カーソルがある行が消えます。',
        '入力してある行で「データ入力」を押すと変更できます。',
        '最後の行のデータは変更できません。削除して入力してください。',
      ],
    ],
  },
  Gyogyou: {
    caption: '漁業気象データの入力',
    tab: 'tabGyogyou',
    fields: [
      ['Hokui', 'box', '北緯'],
      ['Toukei', 'box', '東経'],
      ['Kiatu', 'box', '気 圧'],
      ['Syurui', 'list', '種　類', 'fisheryKinds'],
    ],
    initial: { Syurui: 0, Kiatu: '1013', Hokui: '34', Toukei: '135' },
    put: (session, row, v, codes) =>
      session.putFishery(row, {
        latitude: v.Hokui,
        longitude: v.Toukei,
        pressure: v.Kiatu,
        kind: codes.fisheryKinds[v.Syurui],
      }),
    buttons: [
      ['cmdDelete', '削除', 'd', (session, row) => session.deleteFishery(row)],
      ['cmdTyuusin', '中心から', 'c', (session, row) => session.addMarker(row, '中心から')],
      ['cmdSoko', 'そこから', 's', (session, row) => session.addMarker(row, 'そこから')],
    ],
    list: 'fishery',
    report: 'fishery',
    menu: 'cntGyogyou',
    help: [
      '漁業気象の説明 ',
      [
        'マウスや指を使うとき',
        '　　数値を入れるか［－］［＋］で変えて「データ入力」を押すと入力されます。',
        '',
        'キーボードから入力するとき',
        '　　［ＴＡＢ］キーを押すと次の項目に移ります。',
        '　　(SHIFT+TABで前の項目に戻ります)',
        '　　北緯、東経、気圧は数値を入力して［ＴＡＢ］',
        '　　高気圧や低気圧はカーソルキーで選んで［ＴＡＢ］',
        '　　「データ入力」のところで「リターン」キーを押すと入力。',
        '　　なれるとキーボードからのほうが速いです。',
        '',
        '「中心から」は低気圧から出る前線の入力に使います。',
        '「そこから」は前線がべつの前線に変化するときに使います。',
        '　　　　どちらもあとで前線のデータに変換されます。',
      ],
    ],
  },
};
