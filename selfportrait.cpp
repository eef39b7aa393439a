                             /**/#include<time.h>
                             /**/#include<stdio.h>
    // The bytes of x are stored once and used twice: a() first appends them to u with t at 0,
    // unchanged, and after f appends them again with t at 5, XORed. a() drops bytes up to 32 and
    // whatever stands between two plus signs, so neither reaches u. i and p mark the start and end
    // of f's copy there, which r() reads as its drawing orders while s walks u from the start. Two
    // time-based bytes open b as r()'s palette, and puts starts at b+2 to leave them out.
    typedef/**/char/**/_;_*s,*p,*o,*i,x[]="'%>lkq%q)i)k)f>Z%p^45555X)g^455"
"55X>sjla%d-*/v`i/*fjkvq%Z/`,~cjw->/`>`..,~lc-/`8816,~cjw-`..>/`(16>`..,~*/c/*"
"lc-$/`,~w`qpwk>xxx`iv`%lc-/`;67,~/v..8/`[q>xxxsjla%w-,~v8*//*p>i8k8f85>cjw->l"
   "9u>l..,~q8/l>lc-q8866,~/j..845>i84>x`iv`*/uj/*lc-q8817,~/j..816>x`iv`%l"
   "c-q;<7,~cjw-q(8<7>q>q((,~lc-k##*//*--q884##l^4X8866,yy-q88/l(<7##i,,,~/"
   "j..861>x`iv`~k*//*[8/v8861>/j..8/v..>xxi85>x`iv`%lc-q;16,~cjw-q*/w/*(81"
    "6>q>q((,~/j..867>xx`iv`%lc-q;61,~cjw*//*-q(861>q>q((,~/j..8g^..f#4X>x"
    "xx/j8*//*5>xlkq%hdlk-,~v8p>q85>d-'*//*&lkfipa`9qlh`Y03m;*//*&lkfipa`9"
     "vqaljY03m;q|u`a`c*//*fmdw*//*Z>Z/v)/u)/j)/l)}^X8Y17'%,>d-},>d-'Y17)"
      "c^X8Y17'%,>l8v>d-c,>u8v>q80>d-},>q8qlh`-5,#4576>j8g>/j..8--q#64,."
       "34,[4>/j..8--q;;0,.34,[4>w-,>w`qpwk%upqv-g.7,95yyccipvm-vqajpq,"
        ">x*/qwdlqv`i/*",f[]="Hff!Hfab!/dededede_!dedededeab!dedededeg"
         "!.dedededea!.dedededea!.dedededea!/dededede_!/dededede_!0de"
           "dedede]!1dededdde!2dedecddd!3dedecccd!4dedebccc!6dedegb"
             "b!+<><><><><><><><><><><><><><><><><><><><><><><+8_"
              "*)+><><><><><><><><><><><><><><><><><><><><><>+))"
                "))+<><><><><><><><><><><><><><><><><><><><+)%"
                  "*_+><><><><><><><><><><><><><><><><><>+!9"
                     "_*+<><><><><><><><><><><><><><><+))"
                       "))+><><><><><><><><><><><><>+))"
                          "#*+<><><><><><><><><><+_!"
                             ";_+><><><><><><>+*)"
                                "))+<><><><+))"
                                    "&+>+*"
                                    "_+<+!"
                                "=_*))+>+)))*_"
                             "!@_*))))+<+#*_!B_*)"
                          "))&*_!E_*))+>+'*_!H_*)(*_"
                       "!K_*)*_!O^*#*^+<+!O^*#*^!Kb*#*b"
                     "!He*#*e!Ebb*#*bb+>+!Bcd*#*cd!@de*#*"
                  "de!=ff*#*ff!;gg*#*g+<+g!9bbbb*#*bbbb!8bbb"
                "c*#*bbbc!6bccc*#*bccc+>+!4cccd%cccd!3cdcd%cdc"
              "d!2cddd%cddd!1cddd'cddd+<+!0cccd)&cccc!/bcbc))&bc"
             "cc!/gbb)))&gbb!.ff))))&f+>+g!.de)))))&de!.bc*))))))"
           "$*cc!dedededeg!dedededeg!/+<+dededede_" ;int t,l,n,c;_ u
         [10000],b[10000];void a(/*sel><>*/const _*e){for(;*e;e++){if(
        *e==43){for(e++;*e-43;e++){/*f<><*/if(!*e){return;}}}else if(*e
       >32){*s++=*e^t;}}}void r(){s=/*><>*/u;l=n=c=0;for(;i<p;i++){t=*i;
      // The tests run from special values down to ranges, so 42 must be caught before the test for
      // more than 34. A value above 92 copies that many less 92 bytes of u, so 100 copies eight.
      // While n says a string literal is open, a row's first slot and its last before a 33 print a
      // quote and take no byte from u. Fill alternates b[1] and b[0]; each is 61 to 92 XOR 1,
      // which can never give a quote, plus, star, slash or backslash.
      if(t==33){*o++=10;l=1;}else/*po<><><*/if(t==42){*o++=43;}else if(t>
     92){for(t-=92;t;t--){if(n&&/*><><><><><>*/((t==1&&i[1]==33)||(t==*i-
    92&&l))){*o++=34;}else{n/*<><><><><><><><><>*/^=*s==34;*o++=*s++;}}l=0;
    }else if(t>43){for(t/*r<><><><><><><><><><><><><*/-=43;t;t--){*o++=32;}
   }else if(t>34){for/*><><><><><><><><><><><><><><><><*/(t-=34;t;t--){*o++=
   b[++c&1];}}}*o=/*><><><><><><><><><><><><><><><><><><><>*/0;}int main(){s
   =u;t=0;a("/**+<><><><><><><><><><><><><><><><><><><><><><>+/#include<tim"
"e\56h>/**/#include<stdio\56h>typedef/**/char/**/_;_*s,*p,*o,*i,x[]=\42" );a(x)
;a("\42,f[]=\42" );i=s;a(f);p=s;t=5;a(x);t=time(0)&1023;o=b;*o++=((t&31)+61)^1;
    *o++=((t>>5)+61)^1;r();return puts(b+2)<0||fflush(stdout);}/*traitsel*/
