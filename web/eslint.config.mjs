// ESLint over the page's script (ES modules in the browser), the module's
// loader (a script for the browser and for node) and the tests (node's
// CommonJS, with functions the tests hand to the browser). tools/check-web
// runs it from the top of the tree.
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    rules: {
      // Faults the recommended set lets through.
      eqeqeq: ['error', 'always', { null: 'ignore' }],
      'no-implicit-globals': 'error',
      'no-shadow': ['error', { builtinGlobals: false }],
      'no-use-before-define': ['error', { functions: false, classes: true, variables: true }],
      'no-var': 'error',
      'prefer-const': 'error',
      'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'none', ignoreRestSiblings: true }],
      // The bulletin's own texts and patterns hold full-width blanks.
      'no-irregular-whitespace': ['error', { skipStrings: true, skipTemplates: true, skipRegExps: true }],
      'no-await-in-loop': 'off',
      'no-constructor-return': 'error',
      'no-self-compare': 'error',
      'no-template-curly-in-string': 'error',
      'no-unmodified-loop-condition': 'error',
      'no-unreachable-loop': 'error',
      'require-atomic-updates': 'off',
      'array-callback-return': 'error',
      'no-constant-binary-expression': 'error',
      'default-param-last': 'error',
      'no-throw-literal': 'error',
      'no-new-wrappers': 'error',
      'no-return-assign': ['error', 'except-parens'],
      radix: 'error',
      strict: ['error', 'safe'],
    },
  },
  {
    files: ['web/site/**/*.js'],
    ignores: ['web/site/sw.js'],
    languageOptions: {
      sourceType: 'module',
      globals: { ...globals.browser },
    },
  },
  {
    // The worker's scope is its own: its functions are no one else's globals.
    files: ['web/site/sw.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.serviceworker },
    },
    rules: { strict: ['error', 'global'], 'no-implicit-globals': 'off' },
  },
  {
    files: ['web/soraz.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.browser, ...globals.node },
    },
  },
  {
    files: ['web/serve-site.js', 'bench/lighthouse/*.js'],
    languageOptions: { sourceType: 'commonjs', globals: { ...globals.node } },
  },
  {
    files: ['web/tests/**/*.js', 'tests/web/**/*.js'],
    languageOptions: {
      sourceType: 'commonjs',
      // Functions handed to page.evaluate run in the page.
      globals: { ...globals.node, ...globals.browser, Soraz: 'readonly' },
    },
  },
];
