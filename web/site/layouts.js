// The three entry windows of the desktop as a table: their controls in the
// tab cycle order, with the windows' object names as ids, the starting
// values and what データ入力 and each button asks of the session (the help
// is the module's, Soraz.help). Only the window shown is in the document, so
// each id names one control.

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
      ['cmdAgainFromThere', 'また、そこから', 'a', (session, row) => session.addMarkerAgain(row)],
    ],
    list: 'fishery',
    report: 'fishery',
    menu: 'cntGyogyou',
  },
};
