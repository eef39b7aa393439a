                             /**/#include<time.h>
                             /**/#include<stdio.h>
    typedef/**/char/**/_;_*s,*p,*o,*i,x[]="'*//*>lkq%q)i)k)f>Z%p^45555X)g^"
"45555X>sjla%d-fjkvq%Z/`,~*/v/*cjw->/`>`..,~lc-/`8816,~cjw-`..>/`(16>`..,~lc-$"
"/`,~*/`icu/*w`qpwk>xxx`iv`%lc-/`;67,~/v%..8/`[q>xxxsjla%w-,~v8p>i8k8f*//*85>c"
   "jw->l9u>l..,~q8/l>lc-q88%66,~/j..845>i84>x`iv`%lc-q88*/j/*17,~/j..816>x"
   "`iv`%lc-q;<7,~%%cjw-q(8<7>q>q((,~lc-k##--q*/w/*884##l^4X8866,yy-q88/l(<"
   "7##i,,,~/j..861>x`iv`~k[8/v*//*8861>/j..8/v..>xxi85>x%%%`iv`%lc-q;16,~c"
    "jw-q(8*//*16>q>q((,~/j..867>xx%`iv`%lc-q;61,~cjw-*//*q(861>q>q((,~/j."
    ".8g^..f#4X>xxx/j85*//*>xlkq%hdlk-,~v8p>q85>d-'*//*&lkfipa`9qlh`Y03m;*"
     "//*&lkfipa`9vqaljY03m;q|u`a`c*//*fmdw*//*Z>Z/v)/u)/j)/l)}^X8Y17'%,>"
      "d-},>d-'Y17)c^X8Y17'%,>l8v>d-c,>u8v>q80>d-},>q8qlh`-5,#4576>j8g>/"
       "j..8--q#64,.34,[4>/j..8--q;;0,.34,[4>w-,>w`qpwk%upqv-g.7,95yycc"
        "ipvm-vqajpq,>x*/qwdlqv`ic/*",f[]="Hff!Hfg!/dededede_!dededede"
         "g!dedededeg!.dedededea!.dedededea!.dedededea!/dededede_!/de"
           "dedede_!0dededede]!1dededdde!2dedecddd!3dedecccd!4dedei"
             "cc+<><><><><><><><><><><><><><><><><><><><><><><+!6"
              "de+><><><><><><><><><><><><><><><><><><><><><>+de"
                "gh+<><><><><><><><><><><><><><><><><><><><+!8"
                  "_*+><><><><><><><><><><><><><><><><><>+))"
                     "))+<><><><><><><><><><><><><><><+))"
                       "%*+><><><><><><><><><><><><>+_!"
                          "9_+<><><><><><><><><><+*)"
                             "))+><><><><><><>+))"
                                ")#+<><><><+*_"
                                    "!+>+;"
                                    "_+<+*"
                                ")))))+>+&*_!="
                             "_*)))))*+<+_!@_*)))"
                          ")#*_!B_*)))+>+&*_!E_*))'*"
                       "_!H_*)(*_!K_*)+<+*_!O^*#*^!O^*#"
                     "*^!Kb*#*b!He*#*e+>+!Eh*#*h!Bcd*#*cd"
                  "!@de*#*de!=ff*#*ff!+<+;gg*#*gg!9hh*#*hh!8"
                "hi*#*hi!6icc%icc!4ccc+>+d%cccd!3cdcd%cdcd!2cd"
              "dd%cddd!1cddd'cddd!0ccc+<+d)&cccd!/ii))&icc!/gh))"
             ")&gh!.ff))))&fg!.de)))))+>+&de!.i*))))))$*j!dededed"
           "eg!dedededeg!/dededede_"/*<><*/;int t,l,n,c;_ u[10000],b
         [10000];void a(const _*e){/*s><>*/for(;*e;e++){if(*e==43){for
        (e++;*e-43;e++){if(!*e){/*elfp<><*/return;}}}else if(*e>32){*s 
       ++=*e^t;}}}void r(){s=u;l=n=c/*><>*/=0;for(;i<p;i++){t=*i;if(t== 
      33){*o++=10;l=1;}else if(t==/*o<><><*/42){*o++=43;}else if(t>92){  
     for(t-=92;t;t--){if(n&&((t/*r><><><><><>*/==1&&i[1]==33)||(t==*i-92&&
    l))){*o++=34;}else{n^=*s/*<><><><><><><><><>*/==34;*o++=*s++;}}l=0;}   
    else if(t>43){for(t-=/*<><><><><><><><><><><><><*/43;t;t--){*o++=32;}} 
   else if(t>34){for(/*><><><><><><><><><><><><><><><><*/t-=34;t;t--){*o++=b
   [++c&1];}}}*o=0/*><><><><><><><><><><><><><><><><><><><>*/;}int main(){s=
   u;t=0;a("/**/+<><><><><><><><><><><><><><><><><><><><><><>+#include<time"
"\56h>/**/#include<stdio\56h>typedef/**/char/**/_;_*s,*p,*o,*i,x[]=\42" );a(x);
a("\42,f[]=\42" );i=s;a(f);p=s;t=5;a(x);t=time(0)&1023;o=b;*o++=((t&31)+61)^1;*
    o++=((t>>5)+61)^1;r();return puts(b+2)<0||fflush(stdout);}/*traitself*/
